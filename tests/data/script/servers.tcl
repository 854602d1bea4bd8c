# Reaches the servers that xscript creates besides the Tcl server.
/sys/servers/variable.setfloatvariable speed 2.5
puts "speed [/sys/servers/variable.getfloatvariable speed]"
/sys/servers/pref.setcompanyname TestCompany
/sys/servers/pref.setapplicationname TestApp
/sys/servers/pref.open
/sys/servers/pref.writeint GameSpeed 3
puts "pref [/sys/servers/pref.readint GameSpeed]"
puts "locale [exists /sys/servers/locale]"
