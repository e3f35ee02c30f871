; utilities

(defun util ()
  (init))
