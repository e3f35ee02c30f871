;;; macros.scm -- the syntax of the demo
(define-syntax-rule (with-queue (q) body ...)
  (let ((q (make-queue))) body ... q))

(define-syntax define-job
  (syntax-rules ()
    ((_ (name arg ...) body ...)
     (define (name arg ...) body ...))))

(define table '())

(define (lookup name)
  (let ((entry (assq name table)))
    (if entry (cdr entry) (lambda args #f))))
