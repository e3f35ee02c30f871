(defun util () 9)
