(defun dd ())
