// A video picture: one textured quad given in clip space (x right, y up,
// the screen's corners at -1 and 1), drawn over everything as it is.
// Vertices: position, texture coordinate.
include "shared.fxh";

texture2d DiffMap0 { minfilter = linear; magfilter = linear; mipfilter = none; addressu = clamp; addressv = clamp; };

glsl vertex vs @{
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv0;
out vec2 uv;
void main() {
    uv = uv0;
    gl_Position = vec4(position, 1.0);
}
}@

glsl fragment ps @{
in vec2 uv;
void main() { xColor = vec4(texture(DiffMap0, uv).rgb, 1.0); }
}@

technique t0 {
    pass p0 {
        vertex = vs; fragment = ps;
        cullmode = none;
        zenable = false; zwriteenable = false;
        alphablendenable = false;
        colorwriteenable = 15;
        stencilenable = false;
    }
}
