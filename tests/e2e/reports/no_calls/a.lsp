(defun one () nil)
(defun two ()
  ; nothing
  t)
