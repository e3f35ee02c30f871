(defun helper () nil)
