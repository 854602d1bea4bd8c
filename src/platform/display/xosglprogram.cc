//------------------------------------------------------------------------------
//  Building an OpenGL program from GLSL source.
//------------------------------------------------------------------------------
#include "platform/display/xosglprogram.h"
#include <epoxy/gl.h>

// On success, returns the compiled shader. On failure, returns 0, deletes the shader and puts the
// info log, prefixed by the stage, into error. A log longer than the 4096-byte buffer is cut.
static GLuint CompileStage(GLenum stage, const std::string& source, std::string& error)
{
    GLuint shader = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, 0);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status) return shader;
    char log[4096] = "";
    glGetShaderInfoLog(shader, sizeof(log), 0, log);
    // Any stage other than vertex is labelled as fragment code.
    error = std::string(GL_VERTEX_SHADER == stage ? "vertex code: " : "fragment code: ") + log;
    glDeleteShader(shader);
    return 0;
}

uint32_t xOsGlBuildProgram(const std::string& vertexCode, const std::string& fragmentCode, std::string& error)
{
    // Compiles the vertex stage, then the fragment stage, then links. Each failure returns 0 with
    // error set and frees what was made. error is left untouched on success.
    GLuint v = CompileStage(GL_VERTEX_SHADER, vertexCode, error);
    if (!v) return 0;
    GLuint f = CompileStage(GL_FRAGMENT_SHADER, fragmentCode, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Attached shaders are only flagged for deletion and live on with the program, so deleting
    // them right after linking loses nothing.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (!status) {
        char log[4096] = "";
        glGetProgramInfoLog(program, sizeof(log), 0, log);
        // A failed link replaces error with the link log; the program is then deleted.
        error = std::string("link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}
