(defun f1 ())
