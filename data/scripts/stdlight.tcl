# The standard light of the node list: a white light from above, with a
# little ambient light so that the sides facing away stay visible.
new xtransformnode /usr/scene/default/stdlight
sel /usr/scene/default/stdlight
.setposition 0.0 100.0 0.0
.seteuler -90.0 0.0 0.0
new xlightnode l
sel l
.setvector "LightDiffuse" 1.0 1.0 1.0 1.0
.setvector "LightSpecular" 1.0 1.0 1.0 1.0
.setvector "LightAmbient" 0.3 0.3 0.3 1.0
.setvector "LightDiffuse1" 0.2 0.2 0.2 1.0
.setvector "LightSpecular1" 0.0 0.0 0.0 1.0
sel /usr/scene/default
