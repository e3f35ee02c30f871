(defun first ()
  (a) (b) (c1) (c2) (s) (last))
