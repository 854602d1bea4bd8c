# Builds a transform node with a child and an animator, saves it to
# "temp:" and loads it back.
new xtransformnode /usr/a
sel /usr/a
.setposition 1 2 3
.seteuler 90 0 0
.setscalepivot 1 0 0
.setscale 2 2 2
.setrenderpri -127
.setlocalbox 1 2 3 0.5 0.5 0.5
.addanimator anim
new xtransformnode child
new xanimator anim
.saveas temp:a.n2
sel /usr
delete /usr/a
set a [get temp:a.n2]
puts "euler [$a.geteuler]"
puts "position [$a.getposition]"
puts "priority [$a.getrenderpri]"
puts "box [$a.getlocalbox]"
puts "animator [$a.getanimatorat 0] [$a/anim.getlooptype]"
# The rotation saves in the mode set last: a quaternion after euler angles,
# euler angles after a quaternion.
new xtransformnode /usr/b
sel /usr/b
.seteuler 0 45 0
.setquat 0 0.5 0 0.75
.saveas temp:b.n2
new xtransformnode /usr/c
sel /usr/c
.setquat 0 0.5 0 0.75
.seteuler 0 90 0
.saveas temp:c.n2
