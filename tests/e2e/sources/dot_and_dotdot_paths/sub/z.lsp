(defun z ())
