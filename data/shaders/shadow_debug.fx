// The debug view of the shadow casters: faces, edges and silhouettes in
// MatDiffuse, blended by its alpha over the scene.
include "shared.fxh";

float4 MatDiffuse = 1 1 1 1;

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
        colorwriteenable = 15;
        // Hidden behind the scene but leaves its depth alone, so the lines
        // and faces drawn after it all show; both sides of a face draw.
        zenable = true; zwriteenable = false; zfunc = lessequal;
        cullmode = none;
        stencilenable = false;
        alphablendenable = true; srcblend = srcalpha; destblend = invsrcalpha;
    }
}
