(defun main ()
  (ext) (sub))
(defun sub () nil)
