;; A second definition of report: the first one keeps its place.
(defun report () 2)
(defun zz-last () (report))
