;;; edit.el --- bracket helpers  -*- lexical-binding: t -*-

(defsubst edit-open-p (c) (eq c ?\())

(cl-defun edit-count (text &key (open ?\() (close ?\)))
  (let ((n 0))
    (dolist (c (string-to-list text) n)
      (cond ((eq c open) (setq n (1+ n)))
            ((eq c close) (setq n (1- n)))))))

(defun edit-balanced-p (text)
  (and (edit-open-p (aref text 0))
       (= 0 (edit-count text))))
