;;; The exporter's TAGS file as Emacs reads it, in batch mode. The expected definitions come
;;; as lines "name<TAB>file<TAB>line" in the file named by EXPECTED; the TAGS file is named by
;;; TAGS. For every name: M-. (the xref backend of etags) finds every definition and goes to
;;; its file and line, find-tag goes to one of them, and the name is in the completion table.
;;; Names that the sources do not define are found nowhere. Ends Emacs with the number of
;;; failures as its exit status.

(require 'etags)
(require 'xref)
(require 'seq)

(defvar exporter-failures 0)

(defun exporter-fail (format-string &rest arguments)
  (setq exporter-failures (1+ exporter-failures))
  (princ (concat (apply #'format format-string arguments) "\n")))

(defun exporter-read-expected (file)
  "The expected definitions of FILE as a list of (name file line)."
  (with-temp-buffer
    (insert-file-contents file)
    (mapcar (lambda (line)
              (let ((fields (split-string line "\t")))
                (list (nth 0 fields) (nth 1 fields) (string-to-number (nth 2 fields)))))
            (split-string (buffer-string) "\n" t))))

(defun exporter-where (marker)
  "The file and line of MARKER."
  (with-current-buffer (marker-buffer marker)
    (save-excursion
      (goto-char marker)
      (list buffer-file-name (line-number-at-pos)))))

(defun exporter-sites (name expected)
  (sort (mapcar #'cdr (seq-filter (lambda (site) (equal (car site) name)) expected))
        (lambda (a b) (string< (format "%S" a) (format "%S" b)))))

(let* ((expected (exporter-read-expected (getenv "EXPECTED")))
       (names (delete-dups (mapcar #'car expected)))
       ;; LISP names are told apart by their case here
       (tags-case-fold-search nil))
  (visit-tags-table (getenv "TAGS"))
  (let ((completions (all-completions "" (tags-completion-table))))
    (dolist (name names)
      (let* ((want (exporter-sites name expected))
             (found (sort (mapcar (lambda (item) (exporter-where (xref-location-marker (xref-item-location item))))
                                  (xref-backend-definitions 'etags name))
                          (lambda (a b) (string< (format "%S" a) (format "%S" b))))))
        (unless (equal found want)
          (exporter-fail "M-. %s: found %S, expected %S" name found want))
        (let ((buffer (find-tag-noselect name)))
          (with-current-buffer buffer
            (unless (member (list buffer-file-name (line-number-at-pos)) want)
              (exporter-fail "find-tag %s: went to %s:%d" name buffer-file-name (line-number-at-pos)))))
        (unless (member name completions)
          (exporter-fail "%s is not among the completions" name)))))
  (dolist (name '("ext" "undefined-function"))
    (when (xref-backend-definitions 'etags name)
      (exporter-fail "M-. finds %s, which is defined nowhere" name)))
  (princ (format "emacs found %d definitions of %d names\n" (length expected) (length names)))
  (kill-emacs exporter-failures))
