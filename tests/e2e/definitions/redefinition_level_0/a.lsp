(defun f ()
  (g))
(defun g ())
(defun f ())
(defun g ( "open
