(defun y ())
