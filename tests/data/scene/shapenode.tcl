# Builds a shape node with uv transforms, a texture, parameters and shaders
# for two passes, saves it to "temp:" and loads it back.
new xshapenode /usr/s
sel /usr/s
.setuvpos 1 0.5 0.25
.setuveuler 0 0.0 1.5
.settexture DiffMap0 textures:test/checker.png
.setvector MatDiffuse 1 0.5 0.25 1
.setfloat Time 1.5
.setint CullMode 1
.setshader colr shaders:default.fx
.setshader shd shaders:plain.fx
.setmesh meshes:test/cube.xvx2
.setgroupindex 1
.saveas temp:s.n2
sel /usr
delete /usr/s
set s [get temp:s.n2]
puts "uvpos [$s.getuvpos 1]"
puts "uveuler [$s.getuveuler 0]"
puts "uvscale [$s.getuvscale 0]"
puts "texture [$s.gettexture DiffMap0]"
puts "diffuse [$s.getvector MatDiffuse]"
puts "time [$s.getint Time]"
puts "cull [$s.getint CullMode]"
puts "shaders [$s.getnumshaders] [$s.getshaderat 1] [$s.getshader colr]"
puts "mesh [$s.getmesh] [$s.getgroupindex]"
