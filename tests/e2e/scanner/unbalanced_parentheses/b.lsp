(defun g ()))
