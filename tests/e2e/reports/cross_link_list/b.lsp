(defun u ()
  (w) (v))
(defun v () nil)
