// Particles: every particle comes as six vertices of two triangles at its
// position; the corner offsets, turned by the particle's rotation and
// scaled by its size, are added in view space, so the quad always faces
// the camera. The particles are already in world space (Model is the
// identity). DiffMap0 times the particle's colour and alpha, blended over
// the scene, depth-tested without depth writes.
//
// Vertex components in the mesh's order: coord; uv0 = (u, v);
// uv1 = (x offset, y offset); uv2 = (rotation, size);
// color = (red, green, blue, alpha).
include "shared.fxh";

texture2d DiffMap0 { minfilter = linear; magfilter = linear; mipfilter = linear; addressu = clamp; addressv = clamp; };

glsl vertex vs @{
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv0;
layout(location = 3) in vec2 uv1;
layout(location = 4) in vec2 uv2;
layout(location = 6) in vec4 color;
out vec2 uv;
out vec4 tint;
void main() {
    float s = sin(uv2.x);
    float c = cos(uv2.x);
    vec2 corner = vec2(uv1.x * c - uv1.y * s, uv1.x * s + uv1.y * c) * uv2.y;
    vec4 viewPos = vec4(position, 1.0) * ModelView;
    viewPos.xy += corner;
    uv = uv0;
    tint = color;
    gl_Position = viewPos * Projection;
}
}@

glsl fragment ps @{
in vec2 uv;
in vec4 tint;
void main() { xColor = texture(DiffMap0, uv) * tint; }
}@

technique t0 {
    pass p0 {
        vertex = vs; fragment = ps;
        cullmode = none;
        zenable = true; zwriteenable = false; zfunc = lessequal;
        alphablendenable = true; srcblend = srcalpha; destblend = invsrcalpha;
    }
}
