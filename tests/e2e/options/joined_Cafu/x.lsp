(defun h ())
(defun f ()
  (g) (ext))
(defun g ())
