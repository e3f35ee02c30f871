;; Prints the leaves of a tree in breadth-first order.

(define (show x)
  (if (not (pair? x))
      (begin (display x) (newline))))

(define (main)
  (walk-breadth-first '((a b) (c (d e)) f) show))
