; hi
(defun f () ; c
  (g))
(defun g ())
