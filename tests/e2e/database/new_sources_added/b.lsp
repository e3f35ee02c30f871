(defun main ()
  (f)
  (g))
