(defun main ()
  (skip))
(defun skip () 1)
(defun skip () 2)
