;; main.scm -- drains a queue of jobs
(use-modules (demo queue) (ice-9 match))

#;(define (old-run jobs)
    (for-each run-job jobs))

(define (run-all q)
  (define (drain)
    (unless (queue-empty? q)
      (run-job (dequeue! q))
      (drain)))
  (drain))

(define ((logger prefix) message)
  (display prefix) (display message) (newline))

(define (run-job job)
  ((logger "job: ") job)
  (match job
    [(name . args) (apply (lookup name) args)]
    [_ #f]))
