(defun f (l)
  (mapcar (lambda (x) (g x)) l)
  (h))
(defun g (x) x)
