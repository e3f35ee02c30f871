(defun alpha ())
(defun zulu ())
