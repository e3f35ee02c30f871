(defun b1 ())
