(defun c2 ())
