(defun f ()
  (f))
