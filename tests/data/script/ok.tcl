# Runs to the end: creates an object, uses it and reads a library script
# through the home assign.
puts "xscript ok"
new xenv /x
/x.seti 3
puts "value [/x.geti]"
source home:tests/data/script/lib.tcl
puts [libgreet world]
