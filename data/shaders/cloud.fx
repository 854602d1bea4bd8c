// The contamination clouds: a soft, lit haze over the level. The texture's
// colour and alpha times MatDiffuse (whose alpha the terrain lowers as the
// land recovers) times the layer's rim fade (uv1.x), drifting slowly with
// the clock along the layer's texture direction. Blended over the opaque
// scene without writing depth, seen from above and below alike.
include "shared.fxh";

float4 MatDiffuse = 1 1 1 1;
texture2d DiffMap0;

glsl vertex vs @{
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv0;
layout(location = 3) in vec2 uv1;
out vec2 uv;
out float diffuse;
out float fade;
void main() {
    vec3 toLight = ModelLightPos.xyz - position;
    diffuse = length(toLight) > 0.0 ? abs(dot(normalize(normal), normalize(toLight))) : 0.0;
    // fract keeps the offset small however long the game runs.
    uv = uv0 + fract(vec2(Time * 0.0040, Time * 0.0025));
    fade = uv1.x;
    gl_Position = vec4(position, 1.0) * ModelViewProjection;
}
}@

glsl fragment ps @{
in vec2 uv;
in float diffuse;
in float fade;
void main() {
    vec4 base = texture(DiffMap0, uv) * MatDiffuse;
    vec3 light = LightAmbient.rgb + LightDiffuse.rgb * diffuse;
    xColor = vec4(base.rgb * light, base.a * fade);
}
}@

technique t0 {
    pass p0 {
        vertex = vs; fragment = ps;
        cullmode = none;
        zenable = true; zwriteenable = false; zfunc = lessequal;
        alphablendenable = true; srcblend = srcalpha; destblend = invsrcalpha;
    }
}
