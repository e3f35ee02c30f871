(defun d ())
