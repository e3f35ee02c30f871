(defun main ()
  (u1)
  (u2))
