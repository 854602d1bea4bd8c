# Stops at the unknown command with a Tcl error.
puts before
nosuchcommand
puts after
