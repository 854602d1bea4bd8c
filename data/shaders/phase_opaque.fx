// Phase of the opaque scene: depth test and write on, no blending, all
// colour channels. The materials draw inside its pass.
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
        zenable = true; zwriteenable = true; zfunc = lessequal;
        alphablendenable = false; colorwriteenable = 15;
        stencilenable = false;
    }
}
