(defun s2 ())
