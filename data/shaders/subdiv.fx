// Subdivision points (grass tufts, pebbles): every point of the grid the
// node lays over its triangles is drawn as a square sprite of
// MatDiffuse times DiffMap0 at the point's first texture coordinates. A
// point is PointSize pixels wide at one unit from the viewer, shrinking
// with the distance, and fades out between MinDist and MaxDist, where the
// node stops laying points.
//
// Vertex components: coord, normal, uv0, uv1, tangent.
include "shared.fxh";

float4 MatDiffuse = 1 1 1 1;
texture2d DiffMap0;
float MinDist = 7;
float MaxDist = 10;
float PointSize = 40;

glsl vertex vs @{
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv0;
out vec2 uv;
out float fade;
void main() {
    vec4 viewPos = vec4(position, 1.0) * ModelView;
    float d = length(viewPos.xyz);
    fade = 1.0 - clamp((d - MinDist) / max(MaxDist - MinDist, 0.0001), 0.0, 1.0);
    uv = uv0;
    gl_PointSize = fade > 0.0 ? max(PointSize / max(d, 1.0), 1.0) : 0.0;
    gl_Position = viewPos * Projection;
}
}@

glsl fragment ps @{
in vec2 uv;
in float fade;
void main() {
    vec4 c = texture(DiffMap0, uv) * MatDiffuse;
    xColor = vec4(c.rgb, c.a * fade);
}
}@

technique t0 {
    pass p0 {
        vertex = vs; fragment = ps;
        cullmode = none;
        zenable = true; zwriteenable = true; zfunc = lessequal;
        alphablendenable = true; srcblend = srcalpha; destblend = invsrcalpha;
        programpointsize = true;
    }
}
