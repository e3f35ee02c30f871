(defun s ())
