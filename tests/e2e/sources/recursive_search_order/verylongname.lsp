(defun v1 ())
