(defun main ()
  (u) (w))
