// Swaying plants: every vertex turns by Swing about the bottom centre of
// the node's box (BoxCenter at the height of BoxMinPos), weighted by its
// height within the box, so the foot stays put and the top leans most.
// Lit as the default material, both sides drawn.
include "shared.fxh";

float4 MatDiffuse = 1 1 1 1;
float4 MatAmbient = 0 0 0 0;
texture2d DiffMap0;
float4x4 Swing = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1;
float4 Wind = 1 0 0 0;
float3 BoxMinPos = 0 0 0;
float3 BoxMaxPos = 0 1 0;
float3 BoxCenter = 0 0.5 0;

glsl vertex vs @{
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv0;
out vec2 uv;
out float diffuse;
void main() {
    vec3 foot = vec3(BoxCenter.x, BoxMinPos.y, BoxCenter.z);
    float height = max(BoxMaxPos.y - BoxMinPos.y, 0.0001);
    float w = clamp((position.y - BoxMinPos.y) / height, 0.0, 1.0);
    vec3 turned = foot + (vec4(position - foot, 0.0) * Swing).xyz;
    vec3 p = mix(position, turned, w);
    vec3 toLight = ModelLightPos.xyz - p;
    diffuse = length(toLight) > 0.0 ? abs(dot(normalize(normal), normalize(toLight))) : 0.0;
    uv = (vec4(uv0, 1.0, 0.0) * TextureTransform0).xy;
    gl_Position = vec4(p, 1.0) * ModelViewProjection;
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
        cullmode = none;
        zenable = true; zwriteenable = true; zfunc = lessequal;
        alphablendenable = false;
    }
}
