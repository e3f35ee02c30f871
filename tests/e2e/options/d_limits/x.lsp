(defun a () (b))
(defun b () (c))
(defun c () (d))
(defun d ())
