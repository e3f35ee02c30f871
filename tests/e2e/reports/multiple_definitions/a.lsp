(defun f ()
  (g))
(defun g () 1)
(defun g () 2)
