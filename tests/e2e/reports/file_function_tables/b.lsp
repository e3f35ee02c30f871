(defun util ()
  (setup))
(defun setup () 0)
