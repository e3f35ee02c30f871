;; util.lsp -- reading the options
(in-package :demo)

(defun read-config (args)
  (mapcar #'parse-option args))

(defun demo::parse-option (text)
  (if (char= (char text 0) #\()
      (read-from-string text)   ; a list
      text))

(progn
  (defun run (config)
    (dolist (item config)
      (process item)))
  (defun process (item)
    (format t "~a~%" item)
    (when (equal item "again")
      (run (list item)))))

(defun print-usage ()
  (write-line "usage: demo [-h] [options]"))
