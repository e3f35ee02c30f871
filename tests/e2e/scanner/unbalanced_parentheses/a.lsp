(defun f ()
  (g)
