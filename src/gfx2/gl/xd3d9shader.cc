//------------------------------------------------------------------------------
//  xD3D9Shader: effects on GLSL programs.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9shader.h"
#include "gfx2/gl/xd3d9server.h"
#include "gfx2/gl/xd3d9texture.h"
#include "resource/xinstancestream.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "platform/display/xosglprogram.h"
#include <epoxy/gl.h>
#include <cstdint>
#include <cctype>
#include <cstring>

X_IMPLEMENT_CLASS_NOCMDS(xD3D9Shader, "xshader2");

// Effect files are small; anything near this is not one.
static const int MaxEffectFileSize = 4 << 20;

void xEffectValue::Touch()
{
    // One counter for every value in the process, pool or local, so no two writes ever get the
    // same version. Versions start at 1, and a freshly built program records 0 as uploaded, so
    // each value reaches each program once before any skipping begins.
    static uint64_t lastVersion = 0;
    // A new version on every write, even one that stores the same numbers, so Apply uploads again
    // after each write.
    this->version = ++lastVersion;
}

// A float as a whole number; values beyond an int (or not numbers) are
// held at its ends instead of being undefined.
static int ToInt(float f)
{
    // NaN and everything at or below -2^31 fail this test. NaN (the only value not equal to
    // itself) gives 0 and the rest give INT32_MIN; for example -3e9 becomes INT32_MIN.
    if (!(f > -2147483648.0f)) return (f == f) ? INT32_MIN : 0;
    // 2^31 and above are held at INT32_MAX; for example 3e9 becomes 2147483647.
    if (f >= 2147483648.0f) return INT32_MAX;
    // In range, the cast truncates toward zero: 2.9 becomes 2 and -2.7 becomes -2.
    return (int)f;
}

// Resets a value to its declared defaults and sizes its storage to match. That size is what
// EffectSet and EffectSetInts later clip their writes to.
static void InitValue(xEffectValue& v, const xEffectParamDesc& p)
{
    if (xEffectBool == p.type || xEffectInt == p.type) {
        v.i.assign(p.defaults.size(), 0);
        // Bool and int defaults are held as floats in the description and truncated here, so a
        // default of 1.9 becomes 1.
        for (size_t k = 0; k < p.defaults.size(); k++) v.i[k] = (int)p.defaults[k];
    } else {
        v.f = p.defaults;
    }
    // Touched so that the reset value is uploaded by the next Apply of every program.
    v.Touch();
}

// Returns the one value every effect shares under this name. The first declaration creates it with
// its defaults. A later declaration gets the same storage, and its own defaults are ignored.
xEffectValue* xEffectParameterPool::Declare(const xEffectParamDesc& p, std::string& error)
{
    auto it = this->values.find(p.name);
    if (it != this->values.end()) {
        // Two effects disagreeing on a shared name's type or array count cannot share storage. The
        // caller gets null and an error text.
        if (it->second->type != p.type || it->second->count != p.count) {
            error = "shared parameter '" + p.name + "' is declared with another type or count elsewhere";
            return 0;
        }
        return &it->second->value;
    }
    // The entry lives on the heap, so the address handed out stays put whatever the map does when
    // more names are inserted.
    std::unique_ptr<Entry> e(new Entry);
    e->type = p.type;
    e->count = p.count;
    InitValue(e->value, p);
    xEffectValue* v = &e->value;
    this->values[p.name] = std::move(e);
    return v;
}

//------------------------------------------------------------------------------
struct xD3D9Shader::SavedState {
    // Everything Begin(true) reads back from GL and End writes again. Bindings are captured only
    // for the texture units this effect uses.
    GLint program;
    GLboolean blend;
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEqRgb, blendEqAlpha;
    GLboolean depthTest, depthMask, depthClamp;
    GLint depthFunc;
    GLboolean stencilTest;
    // Front [0] and back [1] stencil, each in the order func, ref, value mask, write mask, fail,
    // depth-fail, pass. Begin, End and ApplyStates all index by this order.
    GLint stencil[2][7];
    GLboolean cull;
    GLint cullFace, frontFace;
    GLboolean colorMask[4];
    GLint activeTexture;
    // One entry per texture unit, from 0 up to the highest unit this effect assigns.
    std::vector<GLint> tex2d, texCube, sampler;
};

static xD3D9Server* Server()
{
    // Null when no graphics server exists. Otherwise the server is taken to be an xD3D9Server
    // without a check.
    return xGfxServer2::HasInstance() ? static_cast<xD3D9Server*>(xGfxServer2::Instance()) : 0;
}

// Reads a whole effect file through the file server; false when it cannot
// be opened or read or is implausibly large.
static bool ReadWholeFile(const char* path, std::string& text)
{
    // The cap makes any larger file count as unreadable rather than being read whole.
    return xKernelServer::Instance()->GetFileServer()->ReadWholeFile(path, text, MaxEffectFileSize);
}

// activePass -1 means no pass is open, which CommitChanges checks. saved stays null until Begin is
// asked to save state.
xD3D9Shader::xD3D9Shader()
    : loaded(false),
      technique(0),
      activePass(-1),
      hasBeenValidated(false),
      didNotValidate(false),
      numEffectCalls(0),
      alphaTestEnable(0),
      alphaFunc(8),
      alphaRef(0),
      twoSidedStencil(false),
      saved(0)
{
    // A handle of 0 means the effect has no such parameter. Non-zero handles are the parameter's
    // index plus one.
    memset(this->parameterHandles, 0, sizeof(this->parameterHandles));
}

xD3D9Shader::~xD3D9Shader()
{
    // Unloading releases the GL programs and samplers before the object goes.
    if (this->IsLoaded()) this->Unload();
    // A Begin(true) never followed by End leaves a snapshot that is freed here.
    delete this->saved;
}

// Reads the effect, parses it with includes, gives each parameter its storage and texture unit,
// builds the GLSL programs, then picks a technique. Failures along the way are reported through
// x_error.
bool xD3D9Shader::LoadResource()
{
    x_assert(!this->IsLoaded());
    x_assert(!this->loaded);
    xD3D9Server* server = Server();
    x_assert(server && server->HasDevice());
    xFileServer2* fs = xKernelServer::Instance()->GetFileServer();
    // The mangled path is both the file opened and the base of the include folder below.
    xString path = fs->ManglePath(this->GetFilename().Get());
    std::string text;
    if (!ReadWholeFile(path.Get(), text)) {
        x_error("xD3D9Shader: could not load shader file '%s'!", path.Get());
    }
    // Includes: the name as written, then the effect's own folder.
    xString folder = path.GetDirectoryPart();
    std::string dir = folder.Get();
    // A slash is added so that folder and include name join correctly: "shaders" plus "common.fx"
    // gives "shaders/common.fx".
    if (!dir.empty() && '/' != dir[dir.size() - 1]) dir += "/";
    // Captures dir by reference, so it is valid only during xEffectParse below. An include
    // "common.fx" from "shaders/a.fx" tries "common.fx" first, then "shaders/common.fx".
    xEffectIncludeFunc include = [&dir](const std::string& name, std::string& out, std::string& error) {
        if (ReadWholeFile(name.c_str(), out)) return true;
        std::string joined = dir + name;
        if (ReadWholeFile(joined.c_str(), out)) return true;
        x_printf("xD3D9Shader: could not open include file '%s' nor '%s'!\n", name.c_str(), joined.c_str());
        error = "could not open include file '" + name + "' nor '" + joined + "'";
        return false;
    };
    x_assert(server->GetEffectPool());
    std::string error;
    bool ok = xEffectParse(text, path.Get(), include, this->desc, error);
    if (ok) {
        // Values: shared ones in the pool, the others here.
        size_t n = this->desc.params.size();
        // All per-parameter arrays are indexed by declaration index and sized once here.
        // localValues must not be resized afterwards, because values[i] points into it.
        this->localValues.assign(n, xEffectValue());
        this->values.assign(n, 0);
        this->textures.assign(n, xRef<xTexture2>());
        this->textureUnits.assign(n, -1);
        this->samplers.assign(n, 0);
        int unit = 0;
        for (size_t i = 0; i < n && ok; i++) {
            const xEffectParamDesc& p = this->desc.params[i];
            if (p.shared) {
                // A conflicting shared declaration leaves values[i] null and ends the loop through
                // ok.
                this->values[i] = server->GetEffectPool()->Declare(p, error);
                ok = (0 != this->values[i]);
            } else {
                InitValue(this->localValues[i], p);
                this->values[i] = &this->localValues[i];
            }
            // Units go to texture parameters in declaration order. For example, float, sampler2D,
            // vec4, samplerCube get units -1, 0, -1, 1.
            if (xEffectTypeIsTexture(p.type)) this->textureUnits[i] = unit++;
        }
        // The unit count is checked only after every parameter is counted, so an effect with 17
        // textures fails as a whole.
        if (ok && unit > 16) {
            error = "more than 16 textures";
            ok = false;
        }
    }
    if (ok) ok = this->BuildPrograms(error);
    if (!ok) {
        x_error("xD3D9Shader: failed to load fx file '%s' with:\n\n%s\n", path.Get(),
                error.empty() ? "No D3DX error message." : error.c_str());
    }
    // Reached once loading has gone through. Validation starts over so that ValidateEffect chooses
    // the technique afresh.
    this->loaded = true;
    this->hasBeenValidated = false;
    this->didNotValidate = false;
    this->SetState(Valid);
    this->ValidateEffect();
    return true;
}

// A technique runs only if every extension it names is present, the context version is at least
// its minimum, and stencil bits exist when it needs them. The minimum uses epoxy's form of ten
// times major plus minor, e.g. 33 for 3.3.
bool xD3D9Shader::TechniqueHolds(const xEffectTechniqueDesc& t) const
{
    for (const std::string& ext : t.extensions) {
        if (!epoxy_has_gl_extension(ext.c_str())) return false;
    }
    if (t.minVersion > epoxy_gl_version()) return false;
    if (t.needsStencil && Server()->GetNumStencilBits() <= 0) return false;
    return true;
}

static const char* GlslType(int type)
{
    static const char* names[] = {"bool", "int", "float", "vec2", "vec3", "vec4", "mat4", "sampler2D", "samplerCube"};
    // Indexed directly by effect type, so the effect types must keep this order starting at 0.
    // Nothing checks the range.
    return names[type];
}

// Whether the word stands in the code as a name of its own.
static bool NamesWord(const std::string& code, const std::string& word)
{
    // A match counts only when neither neighbour is a letter, digit or underscore. So "matColor"
    // counts in "x = matColor;" but not in "matColorScale". Text in GLSL comments counts too.
    auto part = [](char c) { return isalnum((unsigned char)c) || '_' == c; };
    // The search restarts one character on, so a match refused for its neighbours does not hide a
    // later one.
    for (size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1)) {
        bool before = at > 0 && part(code[at - 1]);
        bool after = at + word.size() < code.size() && part(code[at + word.size()]);
        if (!before && !after) return true;
    }
    return false;
}

// Builds one pass's program. Both stages get the parameter declarations and the common code. The
// user's main is renamed xUserMain and called from a generated main that finishes the position or
// applies the alpha test.
bool xD3D9Shader::BuildProgram(const xEffectPassDesc& pass, Program& prog, std::string& error, bool flatten)
{
    std::string common;
    // Common code keeps its declaration order and goes into both stages.
    for (const xEffectCode& c : this->desc.code) {
        if (xStageCommon == c.stage) common += c.text + "\n";
    }
    // A material's own values (a colour, a factor) differ from one draw to
    // the next. Read by the pixel stage as uniforms, each such change hands
    // a software renderer a new pixel-stage state (llvmpipe copies some
    // 33 KB per draw for it); carried from the vertex stage as flat outputs,
    // the same bits reach the pixel code and only the vertex stage's
    // constants change. Shared values change once a frame and stay
    // uniforms, and so do arrays, matrices and bools.
    std::string vsHead = "#version 330 core\n";
    std::string fsHead = vsHead;
    std::string vsCopy;
    const std::string& fragment = this->desc.code[pass.fragment].text;
    for (const xEffectParamDesc& p : this->desc.params) {
        // Every parameter is a uniform of the vertex stage, arrays with their count, whether or
        // not the stage uses it.
        std::string decl = std::string("uniform ") + GlslType(p.type) + " " + p.name;
        if (p.count) decl += "[" + std::to_string(p.count) + "]";
        decl += ";\n";
        vsHead += decl;
        // Only non-shared, non-array int and float scalars and vectors are carried, and only when
        // the pixel stage can see the name, through its own code or the common code. Bools,
        // matrices, textures and shared values stay uniforms there.
        bool flat = flatten && !p.shared && !p.count &&
                    (xEffectInt == p.type || xEffectFloat == p.type || xEffectFloat2 == p.type ||
                     xEffectFloat3 == p.type || xEffectFloat4 == p.type) &&
                    (NamesWord(fragment, p.name) || NamesWord(common, p.name));
        if (!flat) {
            fsHead += decl;
            continue;
        }
        // For a vec4 "matColor", the vertex stage gets "flat out vec4 xFlat_matColor" and copies
        // the uniform into it. The pixel stage gets "flat in vec4 xFlat_matColor" and a #define,
        // so its code still says matColor. The copy also keeps the vertex uniform in use, so its
        // location is found below.
        const std::string carried = "xFlat_" + p.name;
        vsHead += std::string("flat out ") + GlslType(p.type) + " " + carried + ";\n";
        fsHead += std::string("flat in ") + GlslType(p.type) + " " + carried + ";\n#define " + p.name + " " + carried + "\n";
        vsCopy += "    " + carried + " = " + p.name + ";\n";
    }
    // The block's main runs first; the epilogue follows it.
    std::string vs = vsHead + "uniform vec2 xTargetSize;\n" + common + "#define main xUserMain\n" +
                     this->desc.code[pass.vertex].text +
                     "\n#undef main\n"
                     "void main() {\n"
                     "    xUserMain();\n" +
                     vsCopy +
                     "    vec4 p = gl_Position;\n"
                     // Half a pixel right and down: pixel centres on integers.
                     // 1/64 pixel less, so that an edge lying on pixel centres
                     // takes them when it is a left or top edge and leaves
                     // them when it is a right or bottom one, whatever the
                     // rasterizer's own tie rule: a full-target quad covers
                     // its first row and column, abutting rectangles share
                     // no pixel.
                     "    p.x += p.w * (31.0 / 32.0) / xTargetSize.x;\n"
                     "    p.y -= p.w * (31.0 / 32.0) / xTargetSize.y;\n";
    // Without clip control the generated code does the conversion itself. It flips y, and it maps
    // depth from 0..w to GL's -w..w: z = 0 gives -w and z = w gives w.
    if (!Server()->UsesClipControl()) {
        vs += "    p.y = -p.y;\n"
              "    p.z = 2.0 * p.z - p.w;\n";
    }
    vs += "    gl_Position = p;\n}\n";
    // Alpha is compared on the 0..255 scale. For example, 0.5 becomes floor(127.5 + 0.5) = 128,
    // which passes func 5 with ref 127. Func 1 drops everything. Func 0, and any value outside
    // 1..7, keeps everything.
    std::string fs = fsHead + "out vec4 xColor;\nuniform int xAlphaFunc;\nuniform float xAlphaRef;\n" + common +
                     "#define main xUserMain\n" + this->desc.code[pass.fragment].text +
                     "\n#undef main\n"
                     "void main() {\n"
                     "    xUserMain();\n"
                     "    float a = floor(xColor.a * 255.0 + 0.5);\n"
                     "    bool keep = true;\n"
                     "    if (1 == xAlphaFunc) keep = false;\n"
                     "    else if (2 == xAlphaFunc) keep = a < xAlphaRef;\n"
                     "    else if (3 == xAlphaFunc) keep = a == xAlphaRef;\n"
                     "    else if (4 == xAlphaFunc) keep = a <= xAlphaRef;\n"
                     "    else if (5 == xAlphaFunc) keep = a > xAlphaRef;\n"
                     "    else if (6 == xAlphaFunc) keep = a != xAlphaRef;\n"
                     "    else if (7 == xAlphaFunc) keep = a >= xAlphaRef;\n"
                     "    if (!keep) discard;\n"
                     "}\n";
    std::string why;
    // Compiles and links both stages. On failure it returns 0 and the driver's log in why, which
    // ends up in the error prefixed with the pass name.
    GLuint program = xOsGlBuildProgram(vs, fs, why);
    if (!program) {
        error = std::string("pass '") + pass.name + "': " + why;
        return false;
    }
    prog.program = program;
    size_t n = this->desc.params.size();
    // A location of -1 means the program has no such uniform and Apply skips it. uploaded starts
    // at 0, below every version, so the first Apply sends everything.
    prog.locations.assign(n, -1);
    prog.uploaded.assign(n, 0);
    GLint previous = 0;
    // Sampler uniforms are set once to their units, which needs the program current. The previous
    // program is restored so that building leaves GL as it was.
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    for (size_t i = 0; i < n; i++) {
        prog.locations[i] = glGetUniformLocation(program, this->desc.params[i].name.c_str());
        if (this->textureUnits[i] >= 0 && prog.locations[i] >= 0) glUniform1i(prog.locations[i], this->textureUnits[i]);
    }
    glUseProgram((GLuint)previous);
    // These locations are -1 when the program does not use them, and Apply checks before setting
    // each.
    prog.targetSize = glGetUniformLocation(program, "xTargetSize");
    prog.alphaFunc = glGetUniformLocation(program, "xAlphaFunc");
    prog.alphaRef = glGetUniformLocation(program, "xAlphaRef");
    return true;
}

// Builds a program for every pass of every technique the context can run. Techniques it cannot run
// stay invalid with no programs. It then makes one sampler object per texture parameter.
bool xD3D9Shader::BuildPrograms(std::string& error)
{
    size_t nt = this->desc.techniques.size();
    this->techniqueValid.assign(nt, false);
    this->programs.assign(nt, std::vector<Program>());
    for (size_t t = 0; t < nt; t++) {
        const xEffectTechniqueDesc& tech = this->desc.techniques[t];
        // A technique skipped here keeps an empty program list, and Begin refuses it through
        // techniqueValid.
        if (!this->TechniqueHolds(tech)) continue;
        this->techniqueValid[t] = true;
        this->programs[t].resize(tech.passes.size());
        for (size_t p = 0; p < tech.passes.size(); p++) {
            // Should the flat outputs not fit beside the pass's own, the
            // pass is built as written.
            if (!this->BuildProgram(tech.passes[p], this->programs[t][p], error, true) &&
                !this->BuildProgram(tech.passes[p], this->programs[t][p], error, false)) {
                // The message is finished before ReleaseEffect, because tech refers into desc,
                // which the release resets.
                error = "technique '" + tech.name + "', " + error;
                this->ReleaseEffect();
                return false;
            }
        }
    }
    // Samplers are per parameter, not per pass, so all passes and techniques sample a texture the
    // same way.
    for (size_t i = 0; i < this->desc.params.size(); i++) {
        if (this->textureUnits[i] < 0) continue;
        static const GLint filters[] = {GL_NEAREST, GL_NEAREST, GL_LINEAR};
        static const GLint mipFilters[3][3] = {{GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
                                               {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
                                               {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
        static const GLint wraps[] = {GL_REPEAT, GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER};
        static const GLenum coords[] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R};
        const xEffectSampler& s = this->desc.params[i].sampler;
        GLuint sampler = 0;
        glGenSamplers(1, &sampler);
        // Rows are the min filter and columns the mip filter. For example, min 2 with mip 0 gives
        // GL_LINEAR without mipmaps, and with mip 2 gives GL_LINEAR_MIPMAP_LINEAR.
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, mipFilters[s.minFilter][s.mipFilter]);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filters[s.magFilter]);
        // The three address codes set the S, T and R wrapping in that order. A sampler bound to a
        // unit takes over the texture's own wrap and filter settings.
        for (int c = 0; c < 3; c++) glSamplerParameteri(sampler, coords[c], wraps[s.address[c]]);
        this->samplers[i] = sampler;
    }
    return true;
}

void xD3D9Shader::ReleaseEffect()
{
    // Deletes every program and sampler this effect made, then drops all per-parameter state and
    // the description.
    for (auto& tech : this->programs) {
        for (Program& p : tech) {
            if (p.program) glDeleteProgram(p.program);
        }
    }
    for (uint32_t s : this->samplers) {
        if (s) glDeleteSamplers(1, &s);
    }
    this->programs.clear();
    this->samplers.clear();
    this->techniqueValid.clear();
    // Pool entries survive this. Only this effect's pointers to them are dropped.
    this->values.clear();
    this->localValues.clear();
    this->textures.clear();
    this->textureUnits.clear();
    this->desc = xEffectDesc();
    this->loaded = false;
    memset(this->parameterHandles, 0, sizeof(this->parameterHandles));
}

// Picks the first technique, in declaration order, that BuildPrograms found runnable, then maps
// engine parameters to the effect's.
void xD3D9Shader::ValidateEffect()
{
    x_assert(!this->hasBeenValidated);
    x_assert(this->loaded);
    int first = -1;
    for (size_t t = 0; t < this->techniqueValid.size() && first < 0; t++) {
        if (this->techniqueValid[t]) first = (int)t;
    }
    if (first >= 0) {
        this->technique = first;
        this->didNotValidate = false;
    } else {
        x_printf("xD3D9Shader() warning: shader '%s' did not validate!\n", this->GetFilename().Get());
        // With nothing runnable, Begin returns 0 passes and End restores nothing.
        this->technique = 0;
        // Draws of a technique the context cannot run draw nothing.
        this->didNotValidate = true;
    }
    this->hasBeenValidated = true;
    this->UpdateParameterHandles();
}

// Maps each engine parameter id to the effect parameter of the same name, by index plus one.
// Effect parameters whose names StringToParam does not know get no handle and cannot be set
// through the xShaderState setters.
void xD3D9Shader::UpdateParameterHandles()
{
    x_assert(this->loaded);
    memset(this->parameterHandles, 0, sizeof(this->parameterHandles));
    for (size_t i = 0; i < this->desc.params.size(); i++) {
        int p = xShaderState::StringToParam(this->desc.params[i].name.c_str());
        // A later declaration of the same name would win; the reader
        // refuses a second one.
        if (p >= 0 && p < xShaderState::NumParameters) this->parameterHandles[p] = (int)i + 1;
    }
}

void xD3D9Shader::UnloadResource()
{
    x_assert(this->IsLoaded());
    x_assert(this->loaded);
    xD3D9Server* server = Server();
    x_assert(server && server->HasDevice());
    // A server still pointing at this shader is detached before the programs it would use are
    // deleted.
    if (server->GetShader() == this) server->SetShader(0);
    this->ReleaseEffect();
    // The cache is emptied so that after a reload every parameter set reaches the new effect, none
    // skipped as unchanged.
    this->curParams = xShaderParams();
    this->SetState(Unloaded);
}

void xD3D9Shader::OnLost()
{
    x_assert(Lost != this->GetState());
    x_assert(this->loaded);
    this->SetState(Lost);
    // The cached arguments are dropped, so after OnRestored the next SetParams writes every value
    // again. The GL programs themselves are kept.
    this->curParams = xShaderParams();
}

void xD3D9Shader::OnRestored()
{
    x_assert(Lost == this->GetState());
    x_assert(this->loaded);
    this->SetState(Valid);
}

// The first technique with that exact name wins; on no match the current one stays. A chosen
// technique the context cannot run makes Begin return 0.
bool xD3D9Shader::SetTechnique(const char* name)
{
    x_assert(name);
    x_assert(this->loaded);
    for (size_t t = 0; t < this->desc.techniques.size(); t++) {
        if (this->desc.techniques[t].name == name) {
            this->technique = (int)t;
            return true;
        }
    }
    return false;
}

const char* xD3D9Shader::GetTechnique() const
{
    x_assert(this->loaded);
    // Names the current technique even when it is not runnable. desc must hold at least one
    // technique.
    return this->desc.techniques[this->technique].name.c_str();
}

bool xD3D9Shader::IsParameterUsed(int param)
{
    x_assert(param >= 0 && param < xShaderState::NumParameters);
    // True when the effect declares a parameter of that name, whether or not its GLSL reads it.
    return 0 != this->parameterHandles[param];
}

//------------------------------------------------------------------------------
bool xD3D9Shader::EffectSet(int param, const float* f, int n)
{
    // Each call counts, even one that fails.
    this->numEffectCalls++;
    int h = this->parameterHandles[param];
    if (!h) return false;
    const xEffectParamDesc& p = this->desc.params[h - 1];
    if (xEffectTypeIsTexture(p.type)) return false;
    xEffectValue* v = this->values[h - 1];
    if (xEffectBool == p.type || xEffectInt == p.type) {
        // Writes stop at whichever is shorter: n, or the declared storage. Extra input is ignored
        // and missing input leaves the rest as it was. For example, float 2.9 to an int becomes 2,
        // and 0.5 to a bool becomes 1.
        for (int k = 0; k < n && k < (int)v->i.size(); k++) {
            v->i[k] = (xEffectBool == p.type) ? (0.0f != f[k]) : ToInt(f[k]);
        }
    } else {
        for (int k = 0; k < n && k < (int)v->f.size(); k++) v->f[k] = f[k];
    }
    // Touched even if nothing changed, so the value is uploaded again.
    v->Touch();
    return true;
}

bool xD3D9Shader::EffectSetInts(int param, const int* vals, int n)
{
    int h = this->parameterHandles[param];
    const xEffectParamDesc* p = h ? &this->desc.params[h - 1] : 0;
    // Ints go straight into int storage, avoiding a float round trip that would turn 16777217 into
    // 16777216.
    if (p && (xEffectBool == p->type || xEffectInt == p->type)) {
        this->numEffectCalls++;
        xEffectValue* v = this->values[h - 1];
        for (int k = 0; k < n && k < (int)v->i.size(); k++) v->i[k] = (xEffectBool == p->type) ? (0 != vals[k]) : vals[k];
        v->Touch();
        return true;
    }
    // Any other type, or a parameter the effect lacks, goes through EffectSet as floats. That call
    // counts and handles the failure.
    std::vector<float> f(vals, vals + n);
    return this->EffectSet(param, f.data(), n);
}

bool xD3D9Shader::EffectSetTexture(int param, xTexture2* tex)
{
    this->numEffectCalls++;
    int h = this->parameterHandles[param];
    if (!h || !xEffectTypeIsTexture(this->desc.params[h - 1].type)) return false;
    // Only the reference is stored; Apply binds it to the parameter's unit.
    this->textures[h - 1] = tex;
    return true;
}

void xD3D9Shader::CountParamChange()
{
    // Statistics only, and only while a server exists.
    if (Server()) Server()->CountShaderParamChange();
}

void xD3D9Shader::CountTextureChange()
{
    if (Server()) Server()->CountTextureChange();
}

// Turns a cached argument into a write to the effect. Void and unknown argument types succeed
// without writing anything.
bool xD3D9Shader::EffectSetArg(int param, const xShaderArg& arg)
{
    switch (arg.GetType()) {
    case xShaderArg::Bool: {
        int b = arg.GetBool() ? 1 : 0;
        // Bools travel as ints 0 or 1, so a float parameter receives 0.0 or 1.0.
        return this->EffectSetInts(param, &b, 1);
    }
    case xShaderArg::Int: {
        int v = arg.GetInt();
        return this->EffectSetInts(param, &v, 1);
    }
    case xShaderArg::Float: {
        float f = arg.GetFloat();
        return this->EffectSet(param, &f, 1);
    }
    case xShaderArg::Float4: {
        xFloat4 v = arg.GetFloat4();
        float f[4] = {v.x, v.y, v.z, v.w};
        return this->EffectSet(param, f, 4);
    }
    case xShaderArg::Matrix44: {
        matrix44 m = arg.GetMatrix44();
        // Sixteen floats in memory order. Apply uploads them transposed.
        return this->EffectSet(param, &m.m[0][0], 16);
    }
    case xShaderArg::Texture: {
        xTexture2* tex = arg.GetTexture();
        // A texture that has died binds nothing.
        if (tex) x_assert(tex->IsLoaded());
        // A null texture clears the stored reference, and Apply then binds texture 0 on that unit.
        return this->EffectSetTexture(param, tex);
    }
    default: return true;
    }
}

void xD3D9Shader::SetSingle(int param, const xShaderArg& arg, const char* failText)
{
    x_assert(this->loaded && param >= 0 && param < xShaderState::NumParameters);
    // The argument is cached even when the write fails. Unlike SetParams, a single setter always
    // writes and counts, even when the value equals the cache.
    this->curParams.SetArg(param, arg);
    if (!this->EffectSetArg(param, arg)) X_GFXTRACE(0, failText);
    this->CountParamChange();
}

void xD3D9Shader::SetBool(int param, bool val)
{
    xShaderArg a;
    a.SetBool(val);
    this->SetSingle(param, a, "SetBool() on shader failed!");
}

void xD3D9Shader::SetInt(int param, int val)
{
    xShaderArg a;
    a.SetInt(val);
    this->SetSingle(param, a, "SetInt() on shader failed!");
}

void xD3D9Shader::SetFloat(int param, float val)
{
    xShaderArg a;
    a.SetFloat(val);
    this->SetSingle(param, a, "SetFloat() on shader failed!");
}

void xD3D9Shader::SetFloat4(int param, const xFloat4& val)
{
    xShaderArg a;
    a.SetFloat4(val);
    this->SetSingle(param, a, "SetVector() on shader failed!");
}

void xD3D9Shader::SetVector4(int param, const vector4& val)
{
    xFloat4 f = {val.x, val.y, val.z, val.w};
    this->SetFloat4(param, f);
}

void xD3D9Shader::SetVector3(int param, const vector3& val)
{
    // w is set to 1 so a three-component value can travel as a float4.
    xFloat4 f = {val.x, val.y, val.z, 1.0f};
    this->SetFloat4(param, f);
}

void xD3D9Shader::SetMatrix(int param, const matrix44& val)
{
    xShaderArg a;
    a.SetMatrix44(&val);
    this->SetSingle(param, a, "SetMatrix() on shader failed!");
}

void xD3D9Shader::SetTexture(int param, xTexture2* tex)
{
    x_assert(tex);
    x_assert(this->loaded && param >= 0 && param < xShaderState::NumParameters);
    // A cached texture that has died leaves an empty reference behind: that
    // counts as another texture, never as the same one.
    if (this->curParams.IsParameterValid(param)) {
        xTexture2* cached = this->curParams.GetArg(param).GetTexture();
        // Unique ids are compared, so the same texture passed twice costs nothing and is not
        // counted.
        if (cached && cached->GetUniqueId() == tex->GetUniqueId()) return;
    }
    this->curParams.SetArg(param, xShaderArg(tex));
    x_assert(tex->IsLoaded());
    if (!this->EffectSetTexture(param, tex)) X_GFXTRACE(0, "SetTexture() on shader failed!");
    this->CountTextureChange();
}

void xD3D9Shader::SetBoolArray(int param, const bool* array, int count)
{
    x_assert(this->loaded && param >= 0 && param < xShaderState::NumParameters && count >= 0);
    std::vector<int> v(count);
    // Bools become ints 0 or 1 before going to int or bool storage.
    for (int k = 0; k < count; k++) v[k] = array[k] ? 1 : 0;
    // Array setters write the effect directly and leave the cache in curParams as it is.
    if (!this->EffectSetInts(param, v.data(), count)) X_GFXTRACE(0, "SetBoolArray() on shader failed!");
    this->CountParamChange();
}

void xD3D9Shader::SetIntArray(int param, const int* array, int count)
{
    x_assert(this->loaded && param >= 0 && param < xShaderState::NumParameters && count >= 0);
    if (!this->EffectSetInts(param, array, count)) X_GFXTRACE(0, "SetIntArray() on shader failed!");
    this->CountParamChange();
}

void xD3D9Shader::SetFloatArray(int param, const float* array, int count)
{
    x_assert(this->loaded && param >= 0 && param < xShaderState::NumParameters && count >= 0);
    if (!this->EffectSet(param, array, count)) X_GFXTRACE(0, "SetFloatArray() on shader failed!");
    this->CountParamChange();
}

void xD3D9Shader::SetFloat4Array(int param, const xFloat4* array, int count)
{
    x_assert(this->loaded && param >= 0 && param < xShaderState::NumParameters && count >= 0);
    std::vector<float> f;
    // Each xFloat4 adds four floats, so count 3 writes 12.
    for (int k = 0; k < count; k++) f.insert(f.end(), {array[k].x, array[k].y, array[k].z, array[k].w});
    if (!this->EffectSet(param, f.data(), count * 4)) X_GFXTRACE(0, "SetVectorArray() on shader failed!");
    this->CountParamChange();
}

void xD3D9Shader::SetVector4Array(int param, const vector4* array, int count)
{
    std::vector<xFloat4> f(count);
    for (int k = 0; k < count; k++) f[k] = {array[k].x, array[k].y, array[k].z, array[k].w};
    // Range checks happen in SetFloat4Array.
    this->SetFloat4Array(param, f.data(), count);
}

void xD3D9Shader::SetMatrixArray(int param, const matrix44* array, int count)
{
    x_assert(this->loaded && param >= 0 && param < xShaderState::NumParameters && count >= 0);
    std::vector<float> f;
    // Sixteen floats per matrix in memory order, packed one after another.
    for (int k = 0; k < count; k++) f.insert(f.end(), &array[k].m[0][0], &array[k].m[0][0] + 16);
    if (!this->EffectSet(param, f.data(), count * 16)) X_GFXTRACE(0, "SetMatrixArray() on shader failed!");
    this->CountParamChange();
}

void xD3D9Shader::SetMatrixPointerArray(int param, const matrix44** array, int count)
{
    x_assert(this->loaded && param >= 0 && param < xShaderState::NumParameters && count >= 0);
    std::vector<float> f;
    // Every pointer in the array is dereferenced, so none may be null.
    for (int k = 0; k < count; k++) f.insert(f.end(), &array[k]->m[0][0], &array[k]->m[0][0] + 16);
    if (!this->EffectSet(param, f.data(), count * 16)) X_GFXTRACE(0, "SetMatrixPointerArray() on shader failed!");
    this->CountParamChange();
}

// Writes only what this effect declares and what differs from the cached argument. Only such
// writes update the cache and are counted.
void xD3D9Shader::SetParams(const xShaderParams& params)
{
    x_assert(this->loaded);
    for (int i = 0; i < params.GetNumValidParams(); i++) {
        int p = params.GetParamByIndex(i);
        if (!this->parameterHandles[p]) continue;
        const xShaderArg& arg = params.GetArgByIndex(i);
        // A Void argument carries nothing to write and is passed over.
        if (xShaderArg::Void == arg.GetType()) continue;
        if (this->curParams.IsParameterValid(p) && this->curParams.GetArg(p) == arg) continue;
        this->curParams.SetArg(p, arg);
        bool ok = this->EffectSetArg(p, arg);
        if (!ok) X_GFXTRACE(0, "Failed to set shader parameter in xD3D9Shader::SetParams");
        this->CountParamChange();
    }
}

void xD3D9Shader::ResetParameter(int param)
{
    x_assert(this->loaded && param >= 0 && param < xShaderState::NumParameters);
    // Forgotten first, so that the next set of any value reaches the effect.
    this->curParams.ClearArg(param);
    int h = this->parameterHandles[param];
    if (!h) return;
    const xEffectParamDesc& p = this->desc.params[h - 1];
    // Shared values are the graphics server's, written for every effect;
    // textures declare no value.
    if (p.shared || xEffectTypeIsTexture(p.type)) return;
    // Local values go back to the effect's declared defaults.
    InitValue(*this->values[h - 1], p);
    this->CountParamChange();
}

//------------------------------------------------------------------------------
int xD3D9Shader::Begin(bool saveState)
{
    // Returns the number of passes of the current technique, or 0 when it cannot run; with 0 the
    // caller must not call BeginPass. Saving state snapshots what End will restore.
    x_assert(this->loaded);
    if (!this->hasBeenValidated) this->ValidateEffect();
    if (this->didNotValidate || !this->techniqueValid[this->technique]) return 0;
    if (saveState) {
        // Allocated here and freed by End, so each saving Begin after an End allocates again.
        if (!this->saved) this->saved = new SavedState;
        SavedState& s = *this->saved;
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        s.blend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.blendEqAlpha);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        s.depthClamp = glIsEnabled(GL_DEPTH_CLAMP);
        glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
        s.stencilTest = glIsEnabled(GL_STENCIL_TEST);
        static const GLenum names[2][7] = {
            {GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL,
             GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS},
            {GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF, GL_STENCIL_BACK_VALUE_MASK, GL_STENCIL_BACK_WRITEMASK,
             GL_STENCIL_BACK_FAIL, GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS}};
        for (int f = 0; f < 2; f++) {
            for (int k = 0; k < 7; k++) glGetIntegerv(names[f][k], &s.stencil[f][k]);
        }
        s.cull = glIsEnabled(GL_CULL_FACE);
        glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFace);
        glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
        glGetBooleanv(GL_COLOR_WRITEMASK, s.colorMask);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
        size_t units = 0;
        // The snapshot covers units 0 up to the highest one assigned. Units 0 and 1 give 2; an
        // effect with no textures gives 0.
        for (int u : this->textureUnits) units = std::max(units, (size_t)(u + 1));
        s.tex2d.assign(units, 0);
        s.texCube.assign(units, 0);
        s.sampler.assign(units, 0);
        for (size_t u = 0; u < units; u++) {
            // Bindings can be queried only for the active unit, so each unit is made active in
            // turn and the caller's unit is restored after.
            glActiveTexture(GL_TEXTURE0 + (GLenum)u);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.tex2d[u]);
            glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &s.texCube[u]);
            glGetIntegerv(GL_SAMPLER_BINDING, &s.sampler[u]);
        }
        glActiveTexture((GLenum)s.activeTexture);
    } else {
        // Without saving, any earlier snapshot is dropped, so the matching End restores nothing.
        delete this->saved;
        this->saved = 0;
    }
    return (int)this->desc.techniques[this->technique].passes.size();
}

static void SetEnabled(GLenum cap, bool on)
{
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

void xD3D9Shader::End()
{
    x_assert(this->loaded && this->hasBeenValidated);
    // Nothing to restore without a snapshot; a second End after one restore also does nothing.
    if (this->didNotValidate || !this->saved) return;
    const SavedState& s = *this->saved;
    glUseProgram((GLuint)s.program);
    SetEnabled(GL_BLEND, s.blend);
    glBlendFuncSeparate(s.blendSrcRgb, s.blendDstRgb, s.blendSrcAlpha, s.blendDstAlpha);
    glBlendEquationSeparate(s.blendEqRgb, s.blendEqAlpha);
    SetEnabled(GL_DEPTH_TEST, s.depthTest);
    glDepthMask(s.depthMask);
    SetEnabled(GL_DEPTH_CLAMP, s.depthClamp);
    glDepthFunc(s.depthFunc);
    SetEnabled(GL_STENCIL_TEST, s.stencilTest);
    static const GLenum faces[2] = {GL_FRONT, GL_BACK};
    for (int f = 0; f < 2; f++) {
        // Uses the order of SavedState::stencil: func, ref and value mask, then write mask, then
        // fail, depth-fail and pass.
        glStencilFuncSeparate(faces[f], s.stencil[f][0], s.stencil[f][1], (GLuint)s.stencil[f][2]);
        glStencilMaskSeparate(faces[f], (GLuint)s.stencil[f][3]);
        glStencilOpSeparate(faces[f], s.stencil[f][4], s.stencil[f][5], s.stencil[f][6]);
    }
    SetEnabled(GL_CULL_FACE, s.cull);
    glCullFace(s.cullFace);
    glFrontFace(s.frontFace);
    glColorMask(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);
    // Texture and sampler bindings go back on every unit the snapshot covered, and the active unit
    // last of all.
    for (size_t u = 0; u < s.tex2d.size(); u++) {
        glActiveTexture(GL_TEXTURE0 + (GLenum)u);
        glBindTexture(GL_TEXTURE_2D, s.tex2d[u]);
        glBindTexture(GL_TEXTURE_CUBE_MAP, s.texCube[u]);
        glBindSampler((GLuint)u, s.sampler[u]);
    }
    glActiveTexture((GLenum)s.activeTexture);
    delete this->saved;
    this->saved = 0;
}

void xD3D9Shader::BeginPass(int pass)
{
    x_assert(this->loaded && this->hasBeenValidated && !this->didNotValidate);
    x_assert(this->techniqueValid[this->technique]);
    x_assert(pass >= 0 && pass < (int)this->programs[this->technique].size());
    this->activePass = pass;
    // The pass's program becomes current before Apply, because Apply's uniform calls write to the
    // current program.
    glUseProgram(this->programs[this->technique][pass].program);
    this->Apply();
}

void xD3D9Shader::CommitChanges()
{
    x_assert(this->loaded && this->hasBeenValidated && !this->didNotValidate);
    // Outside a pass there is no program to write to, so changes wait for the next BeginPass.
    if (this->activePass < 0) return;
    this->Apply();
}

void xD3D9Shader::EndPass()
{
    x_assert(this->loaded && this->hasBeenValidated && !this->didNotValidate);
    // The program and GL state stay as the pass left them; only End with a snapshot restores them.
    this->activePass = -1;
}

// A state is either a constant from the effect or bound to a parameter. A bound state reads that
// parameter's first element, from int storage or truncated from float. s.param is a declaration
// index, not a handle.
int xD3D9Shader::StateValue(const xEffectStateDesc& s, bool& ok) const
{
    ok = true;
    if (s.param < 0) return s.value;
    const xEffectValue* v = this->values[s.param];
    int value = v->i.empty() ? ToInt(v->f[0]) : v->i[0];
    // A bound value outside its table leaves the state alone.
    ok = xEffectStateAccepts(s.state, value);
    return value;
}

static GLenum CompareFunc(int code)
{
    // Indexed directly by the effect's compare code. Nothing here checks the range.
    static const GLenum funcs[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return funcs[code];
}

static GLenum BlendFactor(int code)
{
    static const GLenum factors[] = {GL_ZERO,      GL_ZERO,      GL_ONE,           GL_SRC_COLOR,
                                     GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
                                     GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
                                     GL_SRC_ALPHA_SATURATE};
    return factors[code];
}

static GLenum StencilOp(int code)
{
    static const GLenum ops[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return ops[code];
}


// The first scan reads the two-sided mode and whether any stencil state appears. Stencil states
// are taken to be numbered from xStateStencilFunc upward. GL stencil is then read once, edited in
// face and written once.
void xD3D9Shader::ApplyStates(const xEffectPassDesc& pass)
{
    // The stencil of both faces: read, changed by the pass, written back.
    GLint face[2][7] = {};
    static const GLenum names[2][7] = {
        {GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL,
         GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS},
        {GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF, GL_STENCIL_BACK_VALUE_MASK, GL_STENCIL_BACK_WRITEMASK,
         GL_STENCIL_BACK_FAIL, GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS}};
    bool stencilTouched = false;
    for (const xEffectStateDesc& s : pass.states) {
        if (s.state == xStateTwoSidedStencilMode) {
            bool ok;
            int v = this->StateValue(s, ok);
            // twoSidedStencil is a member, so a pass that does not set it keeps the mode a
            // previous pass left.
            if (ok) this->twoSidedStencil = (1 == v);
        }
        if (s.state >= xStateStencilFunc) stencilTouched = true;
    }
    if (stencilTouched) {
        for (int f = 0; f < 2; f++) {
            for (int k = 0; k < 7; k++) glGetIntegerv(names[f][k], &face[f][k]);
        }
    }
    GLint src = 0, dst = 0;
    for (const xEffectStateDesc& s : pass.states) {
        bool ok;
        int v = this->StateValue(s, ok);
        if (!ok) continue;
        // Front-face stencil states reach the back too unless two-sided.
        int front = this->twoSidedStencil ? 1 : 2;
        switch (s.state) {
        case xStateCullMode:
            SetEnabled(GL_CULL_FACE, 1 != v);
            // The default states make the engine's front faces GL's.
            if (1 != v) glCullFace(2 == v ? GL_BACK : GL_FRONT);
            break;
        case xStateZEnable: SetEnabled(GL_DEPTH_TEST, 0 != v); break;
        case xStateZWriteEnable: glDepthMask(0 != v); break;
        case xStateDepthClamp: SetEnabled(GL_DEPTH_CLAMP, 0 != v); break;
        case xStateZFunc: glDepthFunc(CompareFunc(v)); break;
        case xStateAlphaBlendEnable: SetEnabled(GL_BLEND, 0 != v); break;
        case xStateSrcBlend:
            // The factor not named is read back from GL and kept. glBlendFunc sets colour and
            // alpha alike, so separate alpha factors set earlier are replaced.
            glGetIntegerv(GL_BLEND_DST_RGB, &dst);
            glBlendFunc(BlendFactor(v), (GLenum)dst);
            break;
        case xStateDestBlend:
            glGetIntegerv(GL_BLEND_SRC_RGB, &src);
            glBlendFunc((GLenum)src, BlendFactor(v));
            break;
        case xStateBlendOp: {
            static const GLenum eqs[] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
            // Indexed by the blend op code, whose range nothing here checks.
            glBlendEquation(eqs[v]);
            break;
        }
        // Alpha test is not GL state here. It is stored and sent by Apply as uniforms to the
        // generated pixel code, and it persists until a pass sets it again.
        case xStateAlphaTestEnable: this->alphaTestEnable = v; break;
        case xStateAlphaFunc: this->alphaFunc = v; break;
        case xStateAlphaRef: this->alphaRef = v; break;
        // Bit 1 is red, 2 green, 4 blue and 8 alpha: 7 writes colour but not alpha.
        case xStateColorWriteEnable: glColorMask(0 != (v & 1), 0 != (v & 2), 0 != (v & 4), 0 != (v & 8)); break;
        case xStateStencilEnable: SetEnabled(GL_STENCIL_TEST, 0 != v); break;
        case xStateTwoSidedStencilMode: break;
        case xStateStencilFunc:
            for (int f = 0; f < front; f++) face[f][0] = (GLint)CompareFunc(v);
            break;
        case xStateStencilFail:
        case xStateStencilZFail:
        case xStateStencilPass:
            // Fail, ZFail and Pass must be consecutive in the enum, landing at 4, 5 and 6; ZFail
            // lands at 5.
            for (int f = 0; f < front; f++) face[f][4 + s.state - xStateStencilFail] = (GLint)StencilOp(v);
            break;
        case xStateStencilBackFunc:
            // Back-face states apply only in two-sided mode; otherwise the back face takes the
            // front's values.
            if (this->twoSidedStencil) face[1][0] = (GLint)CompareFunc(v);
            break;
        case xStateStencilBackFail:
        case xStateStencilBackZFail:
        case xStateStencilBackPass:
            if (this->twoSidedStencil) face[1][4 + s.state - xStateStencilBackFail] = (GLint)StencilOp(v);
            break;
        // Reference and masks go to both faces in either mode.
        case xStateStencilRef: face[0][1] = face[1][1] = v; break;
        case xStateStencilMask: face[0][2] = face[1][2] = v; break;
        case xStateStencilWriteMask: face[0][3] = face[1][3] = v; break;
        case xStateProgramPointSize: SetEnabled(GL_PROGRAM_POINT_SIZE, 0 != v); break;
        default: break;
        }
    }
    if (stencilTouched) {
        static const GLenum faces[2] = {GL_FRONT, GL_BACK};
        for (int f = 0; f < 2; f++) {
            // Both faces are written even if only one changed, because the whole pair was read
            // back above.
            glStencilFuncSeparate(faces[f], (GLenum)face[f][0], face[f][1], (GLuint)face[f][2]);
            glStencilMaskSeparate(faces[f], (GLuint)face[f][3]);
            glStencilOpSeparate(faces[f], (GLenum)face[f][4], (GLenum)face[f][5],
                                (GLenum)face[f][6]);
        }
    }
}

// Sets the pass's states, then the generated uniforms, then binds every texture. Values are
// uploaded only when their version differs from the one this program last got, so a shared value
// changed once reaches each program on its next Apply.
void xD3D9Shader::Apply()
{
    const xEffectPassDesc& pass = this->desc.techniques[this->technique].passes[this->activePass];
    Program& prog = this->programs[this->technique][this->activePass];
    this->ApplyStates(pass);
    GLint vp[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, vp);
    // An empty viewport, or one the query left at its start values, gives 1 rather than 0, because
    // the vertex code divides by xTargetSize.
    if (prog.targetSize >= 0) glUniform2f(prog.targetSize, (float)(vp[2] > 0 ? vp[2] : 1), (float)(vp[3] > 0 ? vp[3] : 1));
    // Func 0 matches no test in the generated code, so with alpha test off every fragment is kept.
    if (prog.alphaFunc >= 0) glUniform1i(prog.alphaFunc, this->alphaTestEnable ? this->alphaFunc : 0);
    if (prog.alphaRef >= 0) glUniform1f(prog.alphaRef, (float)this->alphaRef);
    for (size_t i = 0; i < this->desc.params.size(); i++) {
        const xEffectParamDesc& p = this->desc.params[i];
        if (this->textureUnits[i] >= 0) {
            // Textures are bound on every Apply, without version tracking. A null or unloaded
            // texture binds 0.
            xD3D9Texture* tex = static_cast<xD3D9Texture*>(this->textures[i].get_unsafe());
            GLenum target = (xEffectTextureCube == p.type) ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
            glActiveTexture(GL_TEXTURE0 + (GLenum)this->textureUnits[i]);
            glBindTexture(target, (tex && tex->IsLoaded()) ? tex->GetGlTexture() : 0);
            glBindSampler((GLuint)this->textureUnits[i], this->samplers[i]);
            continue;
        }
        GLint loc = prog.locations[i];
        const xEffectValue* v = this->values[i];
        // Skipped when the program has no such uniform or already holds this version.
        if (loc < 0 || prog.uploaded[i] == v->version) continue;
        prog.uploaded[i] = v->version;
        // A count of 0 marks a single value, uploaded as one element.
        GLsizei n = p.count ? p.count : 1;
        switch (p.type) {
        case xEffectBool:
        case xEffectInt: glUniform1iv(loc, n, v->i.data()); break;
        case xEffectFloat: glUniform1fv(loc, n, v->f.data()); break;
        case xEffectFloat2: glUniform2fv(loc, n, v->f.data()); break;
        case xEffectFloat3: glUniform3fv(loc, n, v->f.data()); break;
        case xEffectFloat4: glUniform4fv(loc, n, v->f.data()); break;
        // Row-vector matrices go in transposed: the code writes pos * M.
        case xEffectMatrix: glUniformMatrix4fv(loc, n, GL_TRUE, v->f.data()); break;
        default: break;
        }
    }
    // Unit 0 is left active, so later code that binds without choosing a unit touches unit 0.
    glActiveTexture(GL_TEXTURE0);
}

// For each parameter marked for instancing, finds the engine parameter that maps to it and its
// argument type, then appends it to decl unless decl already holds it. Returns how many were
// added. With a matrix and a vec4 instance parameter and the matrix already in decl, it returns 1.
int xD3D9Shader::BuildInstanceDeclaration(xArray<xInstanceStreamComponent>& decl)
{
    x_assert(this->loaded);
    int added = 0;
    for (size_t i = 0; i < this->desc.params.size(); i++) {
        const xEffectParamDesc& p = this->desc.params[i];
        if (!p.instance) continue;
        int param = xShaderState::InvalidParameter;
        for (int k = 0; k < xShaderState::NumParameters; k++) {
            // Scans every id without stopping, so if several ids mapped to one parameter the last
            // would win.
            if (this->parameterHandles[k] == (int)i + 1) param = k;
        }
        x_assert2(xShaderState::InvalidParameter != param, "xShaderState::InvalidParameter != param");
        int type = xShaderArg::Void;
        if (p.count) {
            type = xShaderArg::Void;
        } else if (xEffectFloat == p.type) {
            type = xShaderArg::Float;
        } else if (xEffectFloat2 == p.type || xEffectFloat3 == p.type || xEffectFloat4 == p.type) {
            // Two-, three- and four-component vectors all travel as Float4.
            type = xShaderArg::Float4;
        } else if (xEffectMatrix == p.type) {
            type = xShaderArg::Matrix44;
        }
        // Arrays, ints, bools and textures have no instance form and are reported through x_error.
        if (xShaderArg::Void == type) {
            x_error("xShader2: Invalid data type for instance parameter '%s' in shader '%s'!", p.name.c_str(),
                    this->GetFilename().Get());
        }
        bool present = false;
        for (int k = 0; k < decl.Size(); k++) {
            if (decl[k].param == param) present = true;
        }
        if (!present) {
            decl.Append(xInstanceStreamComponent(type, param));
            added++;
        }
    }
    return added;
}
