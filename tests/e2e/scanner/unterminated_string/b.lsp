(defun g ())
(defun h ())
