# The game's input mappings: which device channel feeds which named input
# state. The program reads the states through the input server; a mapping
# definition replaces every mapping that it does not name again.
#
# Event texts: <device>:<channel>[.<modifier>], the modifier one of
# pressed, down, up, long, longdown, double. State texts: a state name, or
# "script:" and a command run in every frame in which the mapping fires.

set input /sys/servers/input
$input.beginmap

# Left mouse button. A click that goes down and up within one frame never
# shows as held, so "pressed" is also fed by the frame of the press.
$input.map "mouse0:btn0.down"    "MouseButton0Down"
$input.map "mouse0:btn0.up"      "MouseButton0Up"
$input.map "mouse0:btn0.pressed" "MouseButton0Pressed"
$input.map "mouse0:btn0.down"    "MouseButton0Pressed"
$input.map "mouse0:btn1.down"    "MouseButton1Down"

# Placement tools and lists. "ScrollUp" moves a list toward its end.
$input.map "keyb0:r.down"     "KeyboardRotateBuilding"
$input.map "keyb0:next.down"  "ScrollUp"
$input.map "keyb0:prior.down" "ScrollDown"

# The relative mouse, where the input back end has one; without it these
# mappings return false and the rest still applies. The wheel away from
# the user zooms in; toward the user it moves a list toward its end.
$input.map "relmouse0:-x"         "MouseLeft"
$input.map "relmouse0:+x"         "MouseRight"
$input.map "relmouse0:-y"         "MouseUp"
$input.map "relmouse0:+y"         "MouseDown"
$input.map "relmouse0:+zbtn.down" "MouseZoomIn"
$input.map "relmouse0:-zbtn.down" "MouseZoomOut"
$input.map "relmouse0:-zbtn.down" "ScrollUp"
$input.map "relmouse0:+zbtn.down" "ScrollDown"

# Camera. A turn key's press also turns a step of its own: a tap that
# goes down and up within one frame never shows as held.
$input.map "keyb0:home.down"     "ResetCamera"
$input.map "mouse0:btn2.pressed" "MouseTranslate"
$input.map "keyb0:plus.pressed"  "KeyboardZoomIn"
$input.map "keyb0:minus.pressed" "KeyboardZoomOut"
$input.map "keyb0:left.pressed"  "KeyboardOrbitLeft"
$input.map "keyb0:right.pressed" "KeyboardOrbitRight"
$input.map "keyb0:left.down"     "KeyboardOrbitLeftStep"
$input.map "keyb0:right.down"    "KeyboardOrbitRightStep"

# The first stick of a joystick or gamepad, where one is plugged in: left
# and right turn the camera, forward zooms in and back out, as the keys
# do (the further the stick, the faster).
$input.map "joy0:-x" "KeyboardOrbitLeft"
$input.map "joy0:+x" "KeyboardOrbitRight"
$input.map "joy0:-y" "KeyboardZoomIn"
$input.map "joy0:+y" "KeyboardZoomOut"

# Held modifier keys (the control bar's debug button asks for both).
$input.map "keyb0:ctrl.pressed"  "ctrl"
$input.map "keyb0:shift.pressed" "shift"

# The application.
$input.map "keyb0:f5.down" "quicksave"
$input.map "keyb0:f9.down" "quickload"

# No key opens the developer console: in a pupil's game it would run any
# script command. Developers open it with /sys/servers/console.toggle
# (see the README).

$input.endmap
unset input
