(defun a ())
