(defun main ()
  ; start here
  (setup) (run))
(defun run () nil)
(defun setup ()
  (run))
(defun run () 2)
