(define (f a)
  (define (g b)
    (h b))
  (g a))
(define x 10)
(define (h c)
  (+ c x))
(begin
  (define (k) (h 1)))
(defmacro mm () (h 2))
(define (p
         q)
  (h q))
