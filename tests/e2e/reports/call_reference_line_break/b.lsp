(defun z ()
  (h 0))
