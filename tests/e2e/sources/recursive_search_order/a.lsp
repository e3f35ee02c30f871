(defun a1 ())
