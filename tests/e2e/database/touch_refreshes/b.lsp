(defun b ())
