(defun Main ()
  (helper) (ext) (short))
(defmacro helper (x)
  x)
