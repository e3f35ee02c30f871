(defun g1 ())
