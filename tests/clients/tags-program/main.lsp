;;; A program whose names sort differently when folded to lower case, to upper case or not
;;; at all, with a macro, a redefinition, an external and linked names.

(defun main ()
  (_private-helper)
  (Report)
  (report)
  (ext)
  (short)
  (undefined-function))

(defun _private-helper ()
  ; called first
  (a_b) (A-B))

(defmacro with-care (form)
  `(progn ,form))

(defun Report () (report))
(defun report () (*global-fn*))
