// Blend shapes: the base shape and its targets come as the vertex streams
// of one mesh array (coord, normal and uv0 each; the texture coordinates
// of the first stream only). The position and normal are the sums of the
// first VertexStreams streams' values times their weights, weights 0-3 in
// VertexWeights1 and 4-6 in VertexWeights2; streams past VertexStreams are
// not read, so a second vector left from a node with more shapes does no
// harm. Lit as the default material. Stream k >= 1 has its position at
// location 3 + 2 (k - 1) and its normal after it.
include "shared.fxh";

float4 MatDiffuse = 1 1 1 1;
float4 MatAmbient = 0 0 0 0;
texture2d DiffMap0;
int CullMode = 2;
int VertexStreams = 1;
float4 VertexWeights1 = 1 0 0 0;
float4 VertexWeights2 = 0 0 0 0;

glsl vertex vs @{
layout(location = 0) in vec3 p0;
layout(location = 1) in vec3 n0;
layout(location = 2) in vec2 uv0;
layout(location = 3) in vec3 p1;
layout(location = 4) in vec3 n1;
layout(location = 5) in vec3 p2;
layout(location = 6) in vec3 n2;
layout(location = 7) in vec3 p3;
layout(location = 8) in vec3 n3;
layout(location = 9) in vec3 p4;
layout(location = 10) in vec3 n4;
layout(location = 11) in vec3 p5;
layout(location = 12) in vec3 n5;
layout(location = 13) in vec3 p6;
layout(location = 14) in vec3 n6;
out vec2 uv;
out float diffuse;
void main() {
    vec3 position = p0 * VertexWeights1.x;
    vec3 normal = n0 * VertexWeights1.x;
    if (VertexStreams > 1) { position += p1 * VertexWeights1.y; normal += n1 * VertexWeights1.y; }
    if (VertexStreams > 2) { position += p2 * VertexWeights1.z; normal += n2 * VertexWeights1.z; }
    if (VertexStreams > 3) { position += p3 * VertexWeights1.w; normal += n3 * VertexWeights1.w; }
    if (VertexStreams > 4) { position += p4 * VertexWeights2.x; normal += n4 * VertexWeights2.x; }
    if (VertexStreams > 5) { position += p5 * VertexWeights2.y; normal += n5 * VertexWeights2.y; }
    if (VertexStreams > 6) { position += p6 * VertexWeights2.z; normal += n6 * VertexWeights2.z; }
    vec3 toLight = ModelLightPos.xyz - position;
    float nl = length(normal);
    diffuse = (length(toLight) > 0.0 && nl > 0.0) ? max(dot(normal / nl, normalize(toLight)), 0.0) : 0.0;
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
