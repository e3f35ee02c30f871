(defun |two
lines| ()
  (leaf))
(defun leaf () 1)
(defun main ()
  (|two
lines|)
  (|two
lines|))
