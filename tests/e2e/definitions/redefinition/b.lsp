(defun h ())
(defun f () (h))
