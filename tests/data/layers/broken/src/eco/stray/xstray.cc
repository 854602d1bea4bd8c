// Returns the constant zero, with no includes or other calls.
int x_stray() { return 0; }
