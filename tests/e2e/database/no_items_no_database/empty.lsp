; nothing defined here
(print 1)
