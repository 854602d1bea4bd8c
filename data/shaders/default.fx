// The default material: the diffuse texture times the material colour,
// lit by the frame's first light (ambient plus diffuse), plus MatAmbient
// (a tint that instances set through their overrides). The texture
// coordinates go through layer 0's texture transform as (u, v, 1).
include "shared.fxh";

float4 MatDiffuse = 1 1 1 1;
float4 MatAmbient = 0 0 0 0;
texture2d DiffMap0;
int CullMode = 2;

glsl vertex vs @{
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv0;
out vec2 uv;
out float diffuse;
void main() {
    vec3 toLight = ModelLightPos.xyz - position;
    diffuse = length(toLight) > 0.0 ? max(dot(normalize(normal), normalize(toLight)), 0.0) : 0.0;
    uv = (vec4(uv0, 1.0, 0.0) * TextureTransform0).xy;
    gl_Position = vec4(position, 1.0) * ModelViewProjection;
}
}@

glsl fragment ps @{
in vec2 uv;
in float diffuse;
void main() {
    vec4 base = texture(DiffMap0, uv) * MatDiffuse;
    vec3 light = LightAmbient.rgb + LightDiffuse.rgb * diffuse;
    xColor = vec4(base.rgb * light + MatAmbient.rgb, base.a);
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
