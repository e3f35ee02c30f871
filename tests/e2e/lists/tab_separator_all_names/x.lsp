(defun f ()
  (short) (ext))
