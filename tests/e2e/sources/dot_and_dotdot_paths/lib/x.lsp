(defun x ()
  (y))
