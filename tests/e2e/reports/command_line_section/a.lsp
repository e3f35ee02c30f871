; main program
(defun main ()
  (helper) (helper))
