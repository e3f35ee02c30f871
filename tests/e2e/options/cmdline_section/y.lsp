; y
