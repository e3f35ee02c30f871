(defun last ())
