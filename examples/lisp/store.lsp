;;; The store: items and their counts in an association list.

(defvar *store* nil)

(defun init-store ()
  (setq *store* nil))

(defun check-store ()
  (unless (listp *store*) (init-store)))

(defun add-item (name count)
  (with-store
    (let ((entry (find-item name)))
      (if entry
          (incf (cdr entry) count)
          (push (cons name count) *store*)))))

(defun remove-item (name)
  (with-store
    (setq *store* (remove (find-item name) *store*))))

(defun find-item (name)
  (assoc name *store*))

(defun report ()
  (dolist (entry *store*)
    (format t "~a: ~a~%" (car entry) (cdr entry)))
  (length *store*))

(defun prompt (text)
  (princ text)
  (finish-output))
