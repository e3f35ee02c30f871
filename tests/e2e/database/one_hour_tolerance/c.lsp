(defun c ())
