(defun amain ()
  (bfirst))
