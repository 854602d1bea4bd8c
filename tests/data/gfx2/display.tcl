# Opens and closes a display on the OpenGL device.
new xresourceserver /sys/servers/resource
new xinputserver /sys/servers/input
new xd3d9server /sys/servers/gfx
sel /sys/servers/gfx
setdisplaymode "Test" windowed 0 0 800 600 true
puts "mode [getdisplaymode]"
puts "open [opendisplay]"
puts "featureset [getfeatureset]"
closedisplay
puts "closed"
