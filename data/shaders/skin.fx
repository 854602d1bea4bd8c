// Skinned meshes: each vertex is moved by up to four skin matrices of the
// fragment's joint palette, named by its joint-index floats (palette
// positions) and blended by its weights; then lit and coloured like the
// default material. "JointPalette" holds 72 matrices as three vec4 each,
// the first three columns of the engine's row-vector matrix, so that the
// palette takes 864 of the 1024 vertex uniform components every GL 3.3
// context offers.
include "shared.fxh";

float4 MatDiffuse = 1 1 1 1;
float4 MatAmbient = 0 0 0 0;
texture2d DiffMap0;
int CullMode = 2;
float4 JointPalette[216];

glsl vertex vs @{
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv0;
layout(location = 9) in vec4 weights;
layout(location = 10) in vec4 jindices;
out vec2 uv;
out float diffuse;
void main() {
    vec4 p = vec4(position, 1.0);
    vec4 n = vec4(normal, 0.0);
    vec3 sp = vec3(0.0);
    vec3 sn = vec3(0.0);
    for (int k = 0; k < 4; k++) {
        float w = weights[k];
        if (w > 0.0) {
            int i = 3 * clamp(int(jindices[k]), 0, 71);
            sp += w * vec3(dot(p, JointPalette[i]), dot(p, JointPalette[i + 1]), dot(p, JointPalette[i + 2]));
            sn += w * vec3(dot(n, JointPalette[i]), dot(n, JointPalette[i + 1]), dot(n, JointPalette[i + 2]));
        }
    }
    vec3 toLight = ModelLightPos.xyz - sp;
    diffuse = (length(toLight) > 0.0 && length(sn) > 0.0) ? max(dot(normalize(sn), normalize(toLight)), 0.0) : 0.0;
    uv = (vec4(uv0, 1.0, 0.0) * TextureTransform0).xy;
    gl_Position = vec4(sp, 1.0) * ModelViewProjection;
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
