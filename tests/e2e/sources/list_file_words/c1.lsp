(defun c1 ())
