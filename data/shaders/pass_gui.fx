// The pass the GUI draws in: over everything, no depth, blended.
include "shared.fxh";

glsl vertex vs @{
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0) * ModelViewProjection; }
}@

glsl fragment ps @{
void main() { xColor = vec4(1.0); }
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
