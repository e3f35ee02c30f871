(defun f ()
  (g))
(defun g ())
