(defun main ()
  (name) (nick))
(defun name ()
  (main))
