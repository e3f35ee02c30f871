(defun self ()
  (self))
