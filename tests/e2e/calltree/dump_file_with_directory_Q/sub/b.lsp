(defun subfn ()
  (amain))
