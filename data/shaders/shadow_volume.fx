// Stencil shadow volumes: the faces of the volumes count into the stencil
// buffer and change nothing else. The shadow server sets the four stencil
// operations of each draw type (z-pass, z-fail) on its own copy of this
// effect; the values below are those of z-pass.
include "shared.fxh";

int StencilFrontZFailOp = 1;
int StencilFrontPassOp = 7;
int StencilBackZFailOp = 1;
int StencilBackPassOp = 8;

glsl vertex vs @{
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0) * ModelViewProjection; }
}@

glsl fragment ps @{
void main() { xColor = vec4(0.0); }
}@

technique t0 {
    requires stencil;
    pass p0 {
        vertex = vs; fragment = ps;
        colorwriteenable = 0;
        alphablendenable = false;
        // Less, not less-or-equal: a cap lying on the caster's own lit
        // faces must fail the depth test, or the caster shadows itself.
        zenable = true; zwriteenable = false; zfunc = less;
        // Volumes are extruded far away; clamped instead of clipped at the
        // far plane they stay closed, so every count that goes up also
        // comes down.
        depthclamp = true;
        // Front and back faces count in one pass.
        cullmode = none;
        stencilenable = true; twosidedstencilmode = true;
        stencilfunc = always; stencilbackfunc = always;
        stencilref = 0; stencilmask = 255; stencilwritemask = 255;
        stencilfail = keep; stencilbackfail = keep;
        stencilzfail = StencilFrontZFailOp; stencilpass = StencilFrontPassOp;
        stencilbackzfail = StencilBackZFailOp; stencilbackpass = StencilBackPassOp;
    }
}
