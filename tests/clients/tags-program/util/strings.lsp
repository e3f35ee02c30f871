(defun a_b () 1)

(defun A-B ()
  (a_b))

(defun *global-fn* ()
  (%internal) (1+safe))
(defun %internal () nil)
(defun 1+safe () nil)
