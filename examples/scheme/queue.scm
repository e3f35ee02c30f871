;; A functional queue with two lists, and a breadth-first walk that uses it.

(define (make-queue) (cons '() '()))

(define (queue-empty? q)
  (and (null? (car q)) (null? (cdr q))))

(define (enqueue q x)
  (cons (car q) (cons x (cdr q))))

(define (normalize q)
  (if (null? (car q))
      (cons (reverse (cdr q)) '())
      q))

(define (dequeue q)
  (let ((n (normalize q)))
    (values (caar n) (cons (cdar n) (cdr n)))))

(define (walk-breadth-first tree visit)
  (define (step q)
    (if (queue-empty? q)
        'done
        (call-with-values
          (lambda () (dequeue q))
          (lambda (node rest)
            (visit node)
            (step (enqueue-children rest node))))))
  (step (enqueue (make-queue) tree)))

(define (enqueue-children q node)
  (if (pair? node)
      (enqueue (enqueue q (car node)) (cdr node))
      q))
