(defun main ()
  (init)
  (run))








(defun init ()
  (setup))






(defun run ()
  (run))
