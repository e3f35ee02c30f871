(defun d1 ())
