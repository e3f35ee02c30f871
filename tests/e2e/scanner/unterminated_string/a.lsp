(defun f ()
  (g)
  (h "abc
def
