//------------------------------------------------------------------------------
//  xD3D9Server: line strips, one pixel wide, drawn by a small program of
//  the server's own (not an effect), so that debug and tool displays need
//  no shader file. 3D strips go through the current ModelViewProjection,
//  2D strips are in pixels of the bound target with (0, 0) the centre of
//  the top left pixel. Every GL state a strip changes is put back.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9server.h"
#include "platform/display/xosglprogram.h"
#include <epoxy/gl.h>
#include <string>
#include <vector>

namespace {

// The GL state a line strip changes.
struct LineStateSave {
    // Each field holds a value read by the constructor and written back by the destructor. The
    // GLint fields match what glGetIntegerv fills. The colour mask defaults to all true.
    GLint program = 0, vertexArray = 0, arrayBuffer = 0;
    GLboolean blend = 0, depthTest = 0, cullFace = 0, stencilTest = 0;
    GLboolean colorMask[4] = {1, 1, 1, 1};
    GLint srcRgb = 0, dstRgb = 0, srcAlpha = 0, dstAlpha = 0, eqRgb = 0, eqAlpha = 0;

    // Reads the state at construction, so the object has to exist before the first change it must
    // undo. DrawLineStrip makes it on its first line. The viewport, the scissor test and the line
    // program's uniforms are neither saved nor changed, so a scissor set by SetScissorBand also
    // clips the lines.
    LineStateSave()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        blend = glIsEnabled(GL_BLEND);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        cullFace = glIsEnabled(GL_CULL_FACE);
        stencilTest = glIsEnabled(GL_STENCIL_TEST);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqAlpha);
    }
    // Runs when DrawLineStrip's scope ends, which is after the draw and its error trace. A saved
    // program or binding of 0 puts back "none".
    ~LineStateSave()
    {
        glUseProgram((GLuint)program);
        glBindVertexArray((GLuint)vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, (GLuint)arrayBuffer);
        Enable(GL_BLEND, blend);
        Enable(GL_DEPTH_TEST, depthTest);
        Enable(GL_CULL_FACE, cullFace);
        Enable(GL_STENCIL_TEST, stencilTest);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        glBlendFuncSeparate((GLenum)srcRgb, (GLenum)dstRgb, (GLenum)srcAlpha, (GLenum)dstAlpha);
        glBlendEquationSeparate((GLenum)eqRgb, (GLenum)eqAlpha);
    }
    // Turns a saved flag back into glEnable or glDisable, so each capability ends as it was found.
    static void Enable(GLenum cap, GLboolean on)
    {
        if (on) glEnable(cap);
        else glDisable(cap);
    }
};

} // namespace

// Builds the line program, stores its four uniform locations, and makes a vertex array whose
// attribute 0 reads three tightly packed floats from the line buffer. For pixel input on an 800 by
// 600 target, position (0, 0) maps to (-1, 1). The half-pixel move then gives (-1 + 1/800, 1 -
// 1/600), the centre of the top left pixel. 3D input is multiplied as a row vector by the matrix.
// Returns false, with the reason printed, when the program fails to build or GL reports an error.
bool xD3D9Server::MakeLineProgram()
{
    // Pixel positions become clip positions as the engine's projections
    // give them (y up), then the same half-pixel move and (without clip
    // control) the same flip as every effect's vertex epilogue.
    std::string vs =
        "#version 330 core\n"
        "layout(location = 0) in vec3 position;\n"
        "uniform mat4 xModelViewProjection;\n"
        "uniform int xPixels;\n"
        "uniform vec2 xTargetSize;\n"
        "void main() {\n"
        "    vec4 p;\n"
        "    if (0 != xPixels) p = vec4(2.0 * position.x / xTargetSize.x - 1.0,\n"
        "                               1.0 - 2.0 * position.y / xTargetSize.y, 0.0, 1.0);\n"
        "    else p = vec4(position, 1.0) * xModelViewProjection;\n"
        "    p.x += p.w / xTargetSize.x;\n"
        "    p.y -= p.w / xTargetSize.y;\n";
    // Without clip control the depth is remapped from [0, w] to [-w, w]: z = 0 becomes -w and z =
    // w stays w.
    if (!this->clipControl) {
        vs += "    p.y = -p.y;\n"
              "    p.z = 2.0 * p.z - p.w;\n";
    }
    vs += "    gl_Position = p;\n}\n";
    // Every fragment takes the uniform colour unchanged.
    const std::string fs = "#version 330 core\n"
                           "uniform vec4 xColor;\n"
                           "out vec4 outColor;\n"
                           "void main() { outColor = xColor; }\n";
    std::string why;
    // A result of 0 means failure, with the reason in why.
    GLuint program = xOsGlBuildProgram(vs, fs, why);
    if (!program) {
        x_printf("xD3D9Server: line program: %s\n", why.c_str());
        return false;
    }
    // The program is stored before the buffers are made, so the release on the error path below
    // deletes it too.
    this->lineProgram = program;
    // A location can be -1 if the compiler drops an unused uniform; GL ignores glUniform calls at
    // location -1.
    this->lineLocMatrix = glGetUniformLocation(program, "xModelViewProjection");
    this->lineLocPixels = glGetUniformLocation(program, "xPixels");
    this->lineLocTargetSize = glGetUniformLocation(program, "xTargetSize");
    this->lineLocColor = glGetUniformLocation(program, "xColor");

    // The caller's vertex array binding is put back after setup. The array buffer binding is left
    // at 0.
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glGenVertexArrays(1, &this->lineVertexArray);
    glGenBuffers(1, &this->lineVertexBuffer);
    glBindVertexArray(this->lineVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, this->lineVertexBuffer);
    glEnableVertexAttribArray(0);
    // Attribute 0 matches layout(location = 0) in the vertex shader, with a stride of 12 bytes.
    // The vertex array records the buffer for this attribute.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), (const void*)0);
    glBindVertexArray((GLuint)previous);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (GL_NO_ERROR != glGetError()) {
        // Deletes whatever was made and zeroes the handles, so a later MakeLineProgram can start
        // over.
        this->ReleaseLineProgram();
        return false;
    }
    return true;
}

void xD3D9Server::ReleaseLineProgram()
{
    // Each handle is checked and then zeroed, so this works on partly made state and is harmless
    // when called twice.
    if (this->lineProgram) glDeleteProgram(this->lineProgram);
    if (this->lineVertexArray) glDeleteVertexArrays(1, &this->lineVertexArray);
    if (this->lineVertexBuffer) glDeleteBuffers(1, &this->lineVertexBuffer);
    this->lineProgram = this->lineVertexArray = this->lineVertexBuffer = 0;
}

void xD3D9Server::BeginLines()
{
    // The line program has to exist before a bracket opens. The Draw calls assert inBeginLines, so
    // they belong between BeginLines and EndLines.
    x_assert2(this->lineProgram, "this->d3dxLine");
    xGfxServer2::BeginLines();
}

void xD3D9Server::EndLines()
{
    x_assert2(this->lineProgram, "this->d3dxLine");
    xGfxServer2::EndLines();
}

// Packs the points into a flat float array and draws them as one strip, so n vertices give n - 1
// segments and a single vertex gives none. For example, 3 vertices become 9 floats and two
// segments.
void xD3D9Server::DrawLines3d(const vector3* vertexList, int numVertices, const vector4& color)
{
    x_assert2(this->lineProgram, "this->d3dxLine");
    x_assert(vertexList);
    x_assert(numVertices > 0);
    x_assert(this->inBeginLines);
    // The size_t cast keeps numVertices * 3 from overflowing int.
    std::vector<float> points((size_t)numVertices * 3);
    for (int i = 0; i < numVertices; i++) {
        points[i * 3] = vertexList[i].x;
        points[i * 3 + 1] = vertexList[i].y;
        points[i * 3 + 2] = vertexList[i].z;
    }
    this->DrawLineStrip(points, false, color, "ID3DXLine::DrawTransform() failed!");
}

// Points are in pixels of the bound target, with y counting down from the top.
void xD3D9Server::DrawLines2d(const vector2* vertexList, int numVertices, const vector4& color)
{
    x_assert2(this->lineProgram, "this->d3dxLine");
    x_assert(vertexList);
    x_assert(numVertices > 0);
    x_assert(this->inBeginLines);
    // Filled with zeros, so every point keeps z = 0 and only x and y are copied in.
    std::vector<float> points((size_t)numVertices * 3, 0.0f);
    for (int i = 0; i < numVertices; i++) {
        points[i * 3] = vertexList[i].x;
        points[i * 3 + 1] = vertexList[i].y;
    }
    this->DrawLineStrip(points, true, color, "ID3DXLine::Draw() failed!");
}

void xD3D9Server::DrawLineStrip(const std::vector<float>& points, bool pixels, const vector4& color,
                                const char* failure)
{
    // Constructed first, so every change below is undone when this method returns.
    LineStateSave saved;
    // If the query leaves the default, or reports a size of 0 or less, a size of 1 is used. The
    // shader divides by these sizes.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The colour reaches the target as the 8-bit value the line is given.
    uint32_t argb = PackColor(color.x, color.y, color.z, color.w);
    glUseProgram(this->lineProgram);
    // The engine matrix is uploaded transposed. It is also uploaded for 2D strips, where the
    // shader ignores it.
    glUniformMatrix4fv(this->lineLocMatrix, 1, GL_TRUE, &this->GetTransform(ModelViewProjection).m[0][0]);
    glUniform1i(this->lineLocPixels, pixels ? 1 : 0);
    glUniform2f(this->lineLocTargetSize, (float)(viewport[2] > 0 ? viewport[2] : 1),
                (float)(viewport[3] > 0 ? viewport[3] : 1));
    // The packed value holds alpha in bits 24 to 31 and red, green, blue below it. For example,
    // 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255.
    glUniform4f(this->lineLocColor, ((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f,
                (argb & 0xff) / 255.0f, (argb >> 24) / 255.0f);
    // Lines draw over everything, with no depth, culling or stencil tests, and write all four
    // channels.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    // Colour is standard alpha blending. The target's alpha becomes src alpha + dst alpha * (1 -
    // src alpha).
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glBindVertexArray(this->lineVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, this->lineVertexBuffer);
    // The buffer store is replaced on each call with the stream hint. The vertex count is the
    // float count over 3.
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(points.size() * sizeof(float)), points.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINE_STRIP, 0, (GLsizei)(points.size() / 3));
    // glGetError returns the first pending error. The trace gets its code with the caller's
    // message.
    int err = glGetError();
    if (err) X_GFXTRACE(err, failure);
}
