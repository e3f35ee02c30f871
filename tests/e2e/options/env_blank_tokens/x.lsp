(defun f ()
  (g) (ext))
(defun g ())
