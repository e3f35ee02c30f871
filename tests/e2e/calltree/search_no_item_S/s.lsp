(defun main ()
  (helper))
(defun helper ())
