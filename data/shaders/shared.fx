// The graphics server writes its per-frame and transform parameters into
// this effect; through the pool they reach every effect that includes
// shared.fxh. It draws nothing of its own.
include "shared.fxh";

glsl vertex vs @{
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0) * ModelViewProjection; }
}@

glsl fragment ps @{
void main() { xColor = vec4(0.0); }
}@

technique t0 {
    pass p0 { vertex = vs; fragment = ps; }
}
