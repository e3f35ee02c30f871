(defun e1 ())
