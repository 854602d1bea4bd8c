// An untextured material: the material colour lit by the frame's first
// light (ambient plus diffuse). It reads no texture, so a material of this
// effect loads none.
include "shared.fxh";

float4 MatDiffuse = 1 1 1 1;
int CullMode = 2;

glsl vertex vs @{
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
out float diffuse;
void main() {
    vec3 toLight = ModelLightPos.xyz - position;
    diffuse = length(toLight) > 0.0 ? max(dot(normalize(normal), normalize(toLight)), 0.0) : 0.0;
    gl_Position = vec4(position, 1.0) * ModelViewProjection;
}
}@

glsl fragment ps @{
in float diffuse;
void main() {
    vec3 light = LightAmbient.rgb + LightDiffuse.rgb * diffuse;
    xColor = vec4(MatDiffuse.rgb * light, MatDiffuse.a);
}
}@

technique t0 {
    pass p0 {
        vertex = vs; fragment = ps;
        cullmode = CullMode;
        zenable = true; zwriteenable = true; zfunc = lessequal;
        alphablendenable = false;
    }
}
