;;; main.lsp -- the entry point of the demo program
(in-package :demo)

#| Old entry points, kept for reference:
   #| (defun old-main () (run nil)) |#
   (defun older-main () (run nil))
|#

(eval-when (:compile-toplevel :load-toplevel :execute)
  (defmacro with-config ((var args) &body body)
    `(let ((,var (read-config ,args))) ,@body)))

(defun main (args)
  (with-config (config args)
    #+sbcl (sb-ext:gc :full t)
    (when (|help wanted| config)
      (print-usage))
    (run config)))

(defun |help wanted| (config)
  (member "-h" config :test #'string=))
