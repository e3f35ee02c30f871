;;; A small inventory program: the main loop and its commands.

(defun main ()
  "Read commands until the user quits."
  (init-store)
  (loop
    (let ((command (read-command)))
      (if (eq command 'quit)
          (return (report))
          (dispatch command)))))

(defun read-command ()
  (prompt "> ")
  (read))

(defun dispatch (command)
  (cond ((eq command 'add) (add-item (read) (read)))
        ((eq command 'remove) (remove-item (read)))
        ((eq command 'list) (report))
        (t (complain command))))

(defun complain (command)
  ; Unknown commands are shown and ignored.
  (format t "unknown command ~a~%" command))

(defmacro with-store (&body body)
  `(progn (check-store) ,@body))
