# A graphics server without a device has no display mode: the line fails
# and the program ends normally.
new xgfxserver2 /sys/servers/gfx
puts "created"
/sys/servers/gfx.getdisplaymode
puts "not reached"
