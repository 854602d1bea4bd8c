// The debug shapes of the graphics server: MatDiffuse, lit from the eye.
include "shared.fxh";

float4 MatDiffuse = 1 1 1 1;

glsl vertex vs @{
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
out float light;
void main() {
    vec3 toEye = ModelEyePos.xyz - position;
    float d = length(toEye) > 0.0 ? max(dot(normal, normalize(toEye)), 0.0) : 0.0;
    // Half the colour always, the other half by how much the face looks
    // at the eye.
    light = 0.5 + 0.5 * d;
    gl_Position = vec4(position, 1.0) * ModelViewProjection;
}
}@

glsl fragment ps @{
in float light;
void main() { xColor = vec4(MatDiffuse.rgb * light, MatDiffuse.a); }
}@

technique t0 {
    pass p0 {
        vertex = vs; fragment = ps;
        zenable = true; zwriteenable = true; zfunc = lessequal;
        alphablendenable = true; srcblend = srcalpha; destblend = invsrcalpha;
    }
}
