(defun f ()
  '(j) 'j `(j ,j) (quote j)
  (QUOTE j) (Backquote (j))
  "j \" (j)" ; j
  #|j|# #'g
  "x\\" (h)
  #\) ?\) (i))
(defun g ())
(defun h ())
(defun i ())
(defun j ())
'(defun k ())
`(defmacro k2 ())
