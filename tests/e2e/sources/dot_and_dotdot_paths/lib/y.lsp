(defun y ()
  (z))
