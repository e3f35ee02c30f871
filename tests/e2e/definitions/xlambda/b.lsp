(defun h ()
  (mapcar (lambda (y) (lambda () (g y))) nil))
