(defun f () 4)
