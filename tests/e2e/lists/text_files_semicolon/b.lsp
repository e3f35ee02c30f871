(defun helper () 2)
(defun zed ())
