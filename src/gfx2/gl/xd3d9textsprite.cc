//------------------------------------------------------------------------------
//  xD3D9TextSprite: the built-in program that draws glyph quads.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9font.h"
#include "gfx2/gl/xd3d9server.h"
#include "platform/display/xosglprogram.h"
#include <epoxy/gl.h>
#include <cstddef>

namespace {

// Positions are pixel edges of the target (row 0 at the top); texture
// coordinates are atlas texels, fetched without filtering, so a glyph pixel
// lands on exactly one target pixel.
const char* VertexCode =
    "#version 330 core\n"
    "layout(location = 0) in vec2 position;\n"
    "layout(location = 1) in vec2 texel;\n"
    "layout(location = 2) in vec4 color;\n"
    "uniform vec2 targetSize;\n"
    "uniform float flipY;\n"
    "out vec2 atlasTexel;\n"
    "out vec4 glyphColor;\n"
    "void main() {\n"
    "    vec2 ndc = vec2(position.x / targetSize.x * 2.0 - 1.0, 1.0 - position.y / targetSize.y * 2.0);\n"
    "    gl_Position = vec4(ndc.x, ndc.y * flipY, 0.0, 1.0);\n"
    "    atlasTexel = texel;\n"
    "    glyphColor = color;\n"
    "}\n";

// Coverage is read from the red channel of the atlas at the exact texel and scales only alpha. The
// blend state set in Begin then mixes the glyph colour over the target by that amount.
const char* FragmentCode =
    "#version 330 core\n"
    "in vec2 atlasTexel;\n"
    "in vec4 glyphColor;\n"
    "uniform sampler2D atlas;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    float coverage = texelFetch(atlas, ivec2(atlasTexel), 0).r;\n"
    "    fragColor = vec4(glyphColor.rgb, glyphColor.a * coverage);\n"
    "}\n";

// Maps a saved enable flag back onto glEnable or glDisable.
void SetEnabled(GLenum cap, bool on)
{
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

} // namespace

// Every GL name starts at 0 and every uniform location at -1, so the sprite counts as not created
// until Create succeeds; Destroy puts the names back to 0.
xD3D9TextSprite::xD3D9TextSprite()
    : program(0),
      vertexArray(0),
      vertexBuffer(0),
      locTarget(-1),
      locFlip(-1),
      locAtlas(-1),
      flip(false),
      intoWindow(false),
      inBegin(false),
      batchTexture(0),
      batchClipped(false),
      numFlushes(0),
      saved()
{
}

xD3D9TextSprite::~xD3D9TextSprite()
{
    // The objects went with their context unless Destroy ran before.
}

// Only one Create per object is allowed while a program exists. The caller's vertex-array and
// array-buffer bindings are saved and restored, so the caller's state is left as it was. Returns
// false if building the program fails or if a GL error is pending when setup ends.
bool xD3D9TextSprite::Create(bool flipY)
{
    x_assert(!this->program);
    this->flip = flipY;
    GLint prevArray = 0, prevBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &prevBuffer);
    std::string error;
    GLuint p = xOsGlBuildProgram(VertexCode, FragmentCode, error);
    if (!p) {
        x_printf("xD3D9TextSprite: %s\n", error.c_str());
        return false;
    }
    this->program = p;
    this->locTarget = glGetUniformLocation(p, "targetSize");
    this->locFlip = glGetUniformLocation(p, "flipY");
    this->locAtlas = glGetUniformLocation(p, "atlas");

    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Each Vertex is interleaved: attribute 0 is the pixel position (x, y), attribute 1 is the
    // atlas texel (u, v), and attribute 2 is four bytes normalised to 0..1, so a byte of 255
    // reaches the shader as 1.0.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (const void*)offsetof(Vertex, x));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (const void*)offsetof(Vertex, u));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (const void*)offsetof(Vertex, rgba));
    glBindVertexArray((GLuint)prevArray);
    glBindBuffer(GL_ARRAY_BUFFER, (GLuint)prevBuffer);
    this->vertexArray = vao;
    this->vertexBuffer = vbo;
    return GL_NO_ERROR == glGetError();
}

// Must not run between Begin and End. Zeroing the names lets Create run again and keeps a second
// Destroy from deleting anything.
void xD3D9TextSprite::Destroy()
{
    x_assert(!this->inBegin);
    if (this->program) glDeleteProgram(this->program);
    if (this->vertexArray) {
        GLuint a = this->vertexArray;
        glDeleteVertexArrays(1, &a);
    }
    if (this->vertexBuffer) {
        GLuint b = this->vertexBuffer;
        glDeleteBuffers(1, &b);
    }
    this->program = this->vertexArray = this->vertexBuffer = 0;
}

// Saves every piece of GL state that Begin or Flush changes into the saved member, so that End can
// put it back. Begin must be followed by End before the next Begin.
void xD3D9TextSprite::Begin()
{
    x_assert(this->program && !this->inBegin);
    SavedState& s = this->saved;
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
    // Unit 0 is made active before the 2D texture and sampler bindings are read, so the saved
    // values belong to unit 0. Unit 0 is also where Flush binds the atlas.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
    glGetIntegerv(GL_SAMPLER_BINDING, &s.sampler);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEqRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.blendEqAlpha);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
    s.blend = glIsEnabled(GL_BLEND);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.stencilTest = glIsEnabled(GL_STENCIL_TEST);
    s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean b = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &b);
    s.depthMask = b;
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (int i = 0; i < 4; i++) s.colorMask[i] = mask[i];

    // Recorded for Flush, which picks the scissor row convention from this flag.
    this->intoWindow = xOsGlDrawingIntoWindow();
    glUseProgram(this->program);
    glBindVertexArray(this->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, this->vertexBuffer);
    glBindSampler(0, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The saved viewport size becomes targetSize, and a zero or negative size is clamped to 1 to
    // avoid a division by zero. With an 800x600 viewport, pixel (0,0) maps to NDC (-1, 1) and
    // pixel (800,600) maps to (1, -1).
    glUniform2f(this->locTarget, (float)(s.viewport[2] > 0 ? s.viewport[2] : 1),
                (float)(s.viewport[3] > 0 ? s.viewport[3] : 1));
    // A value of -1 mirrors Y when the sprite was created with flipY, for targets whose rows run
    // the other way.
    glUniform1f(this->locFlip, this->flip ? -1.0f : 1.0f);
    glUniform1i(this->locAtlas, 0);
    // Resetting the batch makes the first Draw after Begin start a new batch with its own texture
    // and clip.
    this->batchTexture = 0;
    this->batchClipped = false;
    this->inBegin = true;
}

// Appends six vertices per glyph to the pending batch. A change of atlas texture or clip first
// flushes what was queued, so each draw call uses a single texture and a single scissor.
void xD3D9TextSprite::Draw(xD3D9Font* font, const char* text, int len, const xPixelRect& rect, int format,
                           uint32_t argb, const xPixelRect* clip)
{
    x_assert(this->inBegin);
    x_assert(font);
    uint32_t texture = font->GetAtlasTexture();
    // A font without an atlas texture draws nothing and leaves the batch as it is.
    if (!texture) return;
    // Two clips match only if both are absent, or both are present with all four edges equal.
    bool sameClip = (0 != clip) == this->batchClipped &&
                    (!clip || (clip->left == this->batchClip.left && clip->top == this->batchClip.top &&
                               clip->right == this->batchClip.right && clip->bottom == this->batchClip.bottom));
    if (texture != this->batchTexture || !sameClip) {
        this->Flush();
        this->batchTexture = texture;
        this->batchClipped = (0 != clip);
        if (clip) this->batchClip = *clip;
    }
    this->quads.clear();
    int w = 0, h = 0;
    // Layout fills quads with pixel positions and atlas texel rectangles; the returned w and h are
    // not used here.
    font->Layout(text, len, rect, format, &this->quads, w, h);
    // The colour is reordered from ARGB to RGBA bytes. For example, 0x80FF0000 becomes {255, 0, 0,
    // 128}, which is red at half alpha.
    const uint8_t rgba[4] = {(uint8_t)(argb >> 16), (uint8_t)(argb >> 8), (uint8_t)argb, (uint8_t)(argb >> 24)};
    for (const xGlyphQuad& q : this->quads) {
        float x0 = (float)q.x, y0 = (float)q.y, x1 = (float)(q.x + q.w), y1 = (float)(q.y + q.h);
        float u0 = (float)q.u, v0 = (float)q.v, u1 = (float)(q.u + q.w), v1 = (float)(q.v + q.h);
        // Two triangles cover each quad: (x0,y0)(x1,y0)(x0,y1) and (x1,y0)(x1,y1)(x0,y1). The
        // texel rectangle is the same size as the pixel rectangle, so atlas texels map one to one.
        const Vertex corners[6] = {
            {x0, y0, u0, v0, {rgba[0], rgba[1], rgba[2], rgba[3]}},
            {x1, y0, u1, v0, {rgba[0], rgba[1], rgba[2], rgba[3]}},
            {x0, y1, u0, v1, {rgba[0], rgba[1], rgba[2], rgba[3]}},
            {x1, y0, u1, v0, {rgba[0], rgba[1], rgba[2], rgba[3]}},
            {x1, y1, u1, v1, {rgba[0], rgba[1], rgba[2], rgba[3]}},
            {x0, y1, u0, v1, {rgba[0], rgba[1], rgba[2], rgba[3]}},
        };
        this->vertices.insert(this->vertices.end(), corners, corners + 6);
    }
}

// Returns early with no GL calls when nothing is queued, so numFlushes counts only draw calls that
// were actually issued.
void xD3D9TextSprite::Flush()
{
    if (this->vertices.empty()) return;
    if (this->batchClipped) {
        // The clip counts rows from the top of the viewport; scissor rows
        // are the target's own: top first in an off-screen target, bottom
        // first in the window.
        const xPixelRect& c = this->batchClip;
        const int* vp = this->saved.viewport;
        const int w = c.right > c.left ? c.right - c.left : 0;
        const int h = c.bottom > c.top ? c.bottom - c.top : 0;
        glEnable(GL_SCISSOR_TEST);
        // Example with viewport (0,0,800,600) and clip left 10, top 20, right 110, bottom 70: w is
        // 100 and h is 50. The scissor y is 600-20-50 = 530 for the window and 20 for an
        // off-screen target. An inverted clip gets a size of 0.
        glScissor(vp[0] + c.left, this->intoWindow ? vp[1] + vp[3] - c.top - h : vp[1] + c.top, w, h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, this->batchTexture);
    // The whole batch is re-specified for each flush. The buffer bound in Begin is the target, so
    // Flush is only valid between Begin and End.
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(this->vertices.size() * sizeof(Vertex)), this->vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)this->vertices.size());
    int err = glGetError();
    if (err) X_GFXTRACE(err, "ID3DXFont::DrawText() failed!");
    this->vertices.clear();
    this->numFlushes++;
}

// Draws any pending batch while the sprite's state is still in place, then restores the state
// saved by Begin. The texture and sampler are rebound while unit 0 is still active, and the saved
// active unit is restored only after that.
void xD3D9TextSprite::End()
{
    x_assert(this->inBegin);
    this->Flush();
    const SavedState& s = this->saved;
    glUseProgram((GLuint)s.program);
    glBindVertexArray((GLuint)s.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, (GLuint)s.arrayBuffer);
    glBindTexture(GL_TEXTURE_2D, (GLuint)s.texture);
    glBindSampler(0, (GLuint)s.sampler);
    glActiveTexture((GLenum)s.activeTexture);
    glBlendFuncSeparate((GLenum)s.blendSrcRgb, (GLenum)s.blendDstRgb, (GLenum)s.blendSrcAlpha,
                        (GLenum)s.blendDstAlpha);
    glBlendEquationSeparate((GLenum)s.blendEqRgb, (GLenum)s.blendEqAlpha);
    glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
    // Only the first saved polygon mode is reapplied, to both faces.
    glPolygonMode(GL_FRONT_AND_BACK, (GLenum)s.polygonMode[0]);
    SetEnabled(GL_BLEND, s.blend);
    SetEnabled(GL_DEPTH_TEST, s.depthTest);
    SetEnabled(GL_CULL_FACE, s.cullFace);
    SetEnabled(GL_STENCIL_TEST, s.stencilTest);
    SetEnabled(GL_SCISSOR_TEST, s.scissorTest);
    glDepthMask(s.depthMask);
    glColorMask(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);
    this->inBegin = false;
}
