(defun w () nil)
