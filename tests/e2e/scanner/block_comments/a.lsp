#| head (g) ; x |#
; ab
(defun f ()
  #| (g) #| inner |# (h) |#
  (i))
