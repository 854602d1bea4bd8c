// The GUI's textured quads: DiffMap0 times MatDiffuse, over everything,
// blended by alpha. Vertices: position, normal, texture coordinate.
include "shared.fxh";

float4 MatDiffuse = 1 1 1 1;
texture2d DiffMap0 { minfilter = linear; magfilter = linear; mipfilter = none; addressu = clamp; addressv = clamp; };

glsl vertex vs @{
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv0;
out vec2 uv;
void main() {
    uv = uv0;
    gl_Position = vec4(position, 1.0) * ModelViewProjection;
}
}@

glsl fragment ps @{
in vec2 uv;
void main() { xColor = texture(DiffMap0, uv) * MatDiffuse; }
}@

technique t0 {
    pass p0 {
        vertex = vs; fragment = ps;
        cullmode = none;
        zenable = false; zwriteenable = false;
        alphablendenable = true; srcblend = srcalpha; destblend = invsrcalpha;
        colorwriteenable = 15;
        stencilenable = false;
    }
}
