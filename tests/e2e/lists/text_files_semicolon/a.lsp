(defun main ()
  ; start
  (helper) (ext))
(defun helper ()
  (ext))
