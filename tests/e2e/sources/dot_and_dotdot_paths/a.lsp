(defun a ()
  (x))
