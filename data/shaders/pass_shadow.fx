// Darkens the shadowed pixels: the full-screen quad in MatDiffuse (the
// render path binds it to the shadow colour), blended by its alpha, only
// where the shadow volumes left the stencil not 0.
include "shared.fxh";

float4 MatDiffuse = 0 0 0.1 0.6;

glsl vertex vs @{
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0) * ModelViewProjection; }
}@

glsl fragment ps @{
void main() { xColor = MatDiffuse; }
}@

technique t0 {
    pass p0 {
        vertex = vs; fragment = ps;
        cullmode = none;
        zenable = false; zwriteenable = false;
        alphablendenable = true; srcblend = srcalpha; destblend = invsrcalpha;
        colorwriteenable = 15;
        stencilenable = true; twosidedstencilmode = false;
        stencilfunc = notequal; stencilref = 0; stencilmask = 255;
        stencilfail = keep; stencilzfail = keep; stencilpass = keep;
    }
}
