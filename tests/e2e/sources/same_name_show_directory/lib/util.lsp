(defun u2 ())
(defun u1 ())
