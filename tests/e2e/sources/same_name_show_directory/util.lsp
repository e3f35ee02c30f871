(defun u1 ())
