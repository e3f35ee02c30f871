(defun w ()
  (z))
