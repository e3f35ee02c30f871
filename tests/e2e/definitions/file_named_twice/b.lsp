(defun g ())
