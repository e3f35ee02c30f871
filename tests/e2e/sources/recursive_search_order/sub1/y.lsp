(defun y1 ())
