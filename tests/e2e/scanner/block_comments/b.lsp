(defun g ())
(defun h ())
(defun i ())
#| open
never closed
