(defun x ())
