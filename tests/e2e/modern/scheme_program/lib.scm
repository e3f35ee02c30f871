;;; lib.scm -- a small queue library
(define-module (demo queue)
  #:export (make-queue enqueue! dequeue! queue-empty?))

(define (make-queue) (cons '() '()))

(define* (enqueue! q item #:optional (front? #f))
  (let ([cell (list item)])
    (if (queue-empty? q)
        (begin (set-car! q cell) (set-cdr! q cell))
        (begin (set-cdr! (cdr q) cell) (set-cdr! q cell)))
    q))

(define (dequeue! q)
  (let ([item (caar q)])
    (set-car! q (cdar q))
    item))

(define (queue-empty? q) (null? (car q)))
