(defun z1 ())
