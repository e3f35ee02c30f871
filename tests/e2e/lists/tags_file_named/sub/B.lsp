(defun helper () 2)
(defun Zed ()
  (Main))
