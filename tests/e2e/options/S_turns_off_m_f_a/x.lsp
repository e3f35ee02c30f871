(defun f ()
  (g))
(defun g ())
(defun h ())
