//------------------------------------------------------------------------------
//  The effect file reader: a good file read whole, and one table of broken
//  inputs that each fail with a message naming the fault and the line.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include "gfx2/xeffectfile.h"
#include <map>

namespace {

const char* GoodEffect = R"(# a comment
include "decl.fxh";
float4 MatDiffuse = 1, 0.5 0 -1e-1;   // commas optional
int CullMode = 3;
bool Flag = true;
float4 SampleOffsets[16];
float Scale = 2 < bool Instance = true; string Note = "x"; >;
texture2d DiffMap0 { minfilter = point; addressu = clamp; addressv = 2; };
float4x4 Model = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1;
glsl common @{ float twice(float x) { return 2.0 * x; } }@
glsl vertex vs @{
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
}@
glsl fragment ps @{ void main() { xColor = MatDiffuse; } }@
technique fancy {
    requires extension GL_no_such_thing;
    requires version 46;
    requires stencil;
    pass p0 { vertex = vs; fragment = ps; }
}
technique plain {
    pass a { vertex = vs; fragment = ps; cullmode = CullMode; zfunc = lessequal; srcblend = 5; }
    pass b { fragment = ps; vertex = vs; stencilpass = incr; stencilbackpass = StencilBackPassOp; }
}
)";

std::map<std::string, std::string> Includes()
{
    return {{"decl.fxh", "shared float4x4 ModelViewProjection;\nshared int StencilBackPassOp = 8;\n"}};
}

// Parse reads text under the name "test.fx", so messages carry "test.fx(line)". Its loader serves
// names only from Includes(). Any other name fails with "no file 'name'", and the cases below
// expect xEffectParse to pass that text on in error.
bool Parse(const std::string& text, xEffectDesc& desc, std::string& error)
{
    // The lambda captures files by reference, and files outlives the whole xEffectParse call.
    auto files = Includes();
    return xEffectParse(
        text, "test.fx",
        [&](const std::string& name, std::string& out, std::string& err) {
            auto it = files.find(name);
            if (it == files.end()) {
                err = "no file '" + name + "'";
                return false;
            }
            out = it->second;
            return true;
        },
        desc, error);
}

} // namespace

TEST(EffectFile, AGoodFileIsReadWhole)
{
    xEffectDesc d;
    std::string error;
    ASSERT_TRUE(Parse(GoodEffect, d, error)) << error;
    // There are 9 parameters: two come from decl.fxh and seven are declared in GoodEffect.
    // Instance and Note inside the < > block are annotations and add no parameter.
    ASSERT_EQ(9u, d.params.size());
    // Included declarations come first, in place of the include line.
    EXPECT_EQ("ModelViewProjection", d.params[0].name);
    EXPECT_TRUE(d.params[0].shared);
    // ModelViewProjection has no initializer but still holds 16 defaults, one per element of a
    // float4x4.
    EXPECT_EQ(16u, d.params[0].defaults.size());
    // params[1] is StencilBackPassOp from the include, so its int default 8 is kept as the float
    // 8.0.
    EXPECT_EQ(8.0f, d.params[1].defaults[0]);
    const xEffectParamDesc& diffuse = d.params[d.FindParam("MatDiffuse")];
    // "1, 0.5 0 -1e-1" reads the same with or without commas. The exponent form gives -1e-1 =
    // -0.1.
    EXPECT_EQ((std::vector<float>{1.0f, 0.5f, 0.0f, -0.1f}), diffuse.defaults);
    EXPECT_FALSE(diffuse.shared);
    // The bool default true is kept as 1.0.
    EXPECT_EQ(1.0f, d.params[d.FindParam("Flag")].defaults[0]);
    EXPECT_EQ(16, d.params[d.FindParam("SampleOffsets")].count);
    // A float4 array of count 16 with no initializer still has 16 * 4 = 64 default floats.
    EXPECT_EQ(64u, d.params[d.FindParam("SampleOffsets")].defaults.size());
    EXPECT_TRUE(d.params[d.FindParam("Scale")].instance);
    const xEffectSampler& s = d.params[d.FindParam("DiffMap0")].sampler;
    // minfilter = point is stored as 1. magFilter was not written, so it holds 2.
    EXPECT_EQ(1, s.minFilter);
    EXPECT_EQ(2, s.magFilter);
    // addressu = clamp is stored as 3. addressv = 2 is kept as written. address[2] was never set,
    // so it holds 1.
    EXPECT_EQ(3, s.address[0]);
    EXPECT_EQ(2, s.address[1]);
    EXPECT_EQ(1, s.address[2]);
    // The three glsl blocks are stored in file order, so the common block is code[0].
    ASSERT_EQ(3u, d.code.size());
    EXPECT_EQ(xStageCommon, d.code[0].stage);
    ASSERT_EQ(2u, d.techniques.size());
    const xEffectTechniqueDesc& fancy = d.techniques[0];
    EXPECT_EQ((std::vector<std::string>{"GL_no_such_thing"}), fancy.extensions);
    EXPECT_EQ(46, fancy.minVersion);
    EXPECT_TRUE(fancy.needsStencil);
    const xEffectTechniqueDesc& plain = d.techniques[1];
    ASSERT_EQ(2u, plain.passes.size());
    // Pass stages refer to d.code by index: vs is code[1] and ps is code[2], after the common
    // block at 0.
    EXPECT_EQ(1, plain.passes[0].vertex);
    EXPECT_EQ(2, plain.passes[0].fragment);
    // States keep the order written. cullmode is bound to a parameter, zfunc = lessequal is stored
    // as value 4, and srcblend = 5 stays 5.
    ASSERT_EQ(3u, plain.passes[0].states.size());
    EXPECT_EQ(xStateCullMode, plain.passes[0].states[0].state);
    // A state that names a parameter stores that parameter's index in param instead of a value.
    EXPECT_EQ(d.FindParam("CullMode"), plain.passes[0].states[0].param);
    EXPECT_EQ(4, plain.passes[0].states[1].value);
    EXPECT_EQ(5, plain.passes[0].states[2].value);
    // In pass b, fragment before vertex is accepted. stencilpass = incr is stored as 7.
    EXPECT_EQ(7, plain.passes[1].states[0].value);
    // stencilbackpass is bound to index 1, the included StencilBackPassOp. Names from an include
    // resolve like local ones.
    EXPECT_EQ(1, plain.passes[1].states[1].param);
}

TEST(EffectFile, BrokenInputsFailWithTheirFault)
{
    // Both strings are valid on their own. Each case breaks one spot in otherwise well-formed
    // text, so the expected message can only come from that spot.
    const std::string vs = "glsl vertex vs @{ void main() {} }@ glsl fragment ps @{ void main() {} }@\n";
    const std::string tech = "technique t { pass p { vertex = vs; fragment = ps; } }\n";
    struct {
        std::string text;
        // This is only a substring of the error, so the wording around it is free to change.
        const char* fault;
    } cases[] = {
        {"", "has no technique"},
        {vs, "has no technique"},
        {"float4 A = 1 2 3;" + vs + tech, "a number expected"},
        {"float A = 1e999;" + tech, "is not a number"},
        {"float A = 1x;" + tech, "is not a number"},
        {"int A = 1.5;" + tech, "not a whole number"},
        {"bool A = maybe;" + tech, "not a value of bool"},
        {"double A;" + tech, "'double' is not a parameter type"},
        {"float A; float A;" + tech, "parameter 'A' declared twice"},
        {"shared texture2d DiffMap0;" + tech, "cannot be shared"},
        {"texture2d T[2];" + tech, "cannot be an array"},
        {"float4 A[0];" + tech, "not a whole number in 1..256"},
        {"float4 A[257];" + tech, "not a whole number in 1..256"},
        {"float A[2] = 1 2;" + tech, "takes no default values"},
        {"float A { minfilter = point; };" + tech, "only textures"},
        {"texture2d T { minfilter = none; };" + tech, "cannot be none"},
        {"texture2d T { addressu = 9; };" + tech, "not a value of an address mode"},
        {"texture2d T { colour = 1; };" + tech, "not a sampler setting"},
        {"float A < int Instance = 1; >;" + tech, "Instance is a bool"},
        {"float A < vec3 B = 1; >;" + tech, "not an annotation type"},
        {"float A" + tech, "';' expected"},
        {"float A = 1;\n\n$" + tech, "test.fx(3): unexpected character '$'"},
        {"float \xe4;" + tech, "not plain ASCII"},
        {std::string("float A;\0", 9) + tech, "not plain ASCII"},
        {"float " + std::string(64, 'a') + ";" + tech, "longer than 63"},
        {"include decl.fxh;" + tech, "file name in quotes"},
        {"include \"nothere.fxh\";" + tech, "no file 'nothere.fxh'"},
        {"include \"decl.fxh" + tech, "not closed on its line"},
        {"glsl vertex vs @{ void main() {}" + tech, "no closing }@"},
        {"glsl geometry gs @{ }@" + tech, "not common, vertex or fragment"},
        {"glsl vertex vs ;" + tech, "a code block @{ ... }@ expected"},
        {vs + "glsl vertex vs @{ }@" + tech, "vertex code 'vs' declared twice"},
        {vs + "technique t { }", "has no pass"},
        {vs + tech + tech, "technique 't' declared twice"},
        {vs + "technique t { pass p { vertex = vs; } }", "needs vertex and fragment code"},
        {vs + "technique t { pass p { vertex = nope; fragment = ps; } }", "vertex code 'nope' is not declared"},
        {vs + "technique t { pass p { vertex = ps; fragment = ps; } }", "vertex code 'ps' is not declared"},
        {vs + "technique t { pass p { vertex = vs; fragment = ps; fog = 1; } }", "'fog' is not a render state"},
        {vs + "technique t { pass p { vertex = vs; fragment = ps; cullmode = 4; } }", "not a value of cullmode"},
        {vs + "technique t { pass p { vertex = vs; fragment = ps; zfunc = 9; } }", "not a value of zfunc"},
        {vs + "technique t { pass p { vertex = vs; fragment = ps; stencilpass = 0; } }", "not a value of stencilpass"},
        {vs + "technique t { pass p { vertex = vs; fragment = ps; srcblend = 12; } }", "not a value of srcblend"},
        {vs + "technique t { pass p { vertex = vs; fragment = ps; stencilref = 256; } }", "not a value of stencilref"},
        {vs + "technique t { pass p { vertex = vs; fragment = ps; colorwriteenable = 16; } }",
         "not a value of colorwriteenable"},
        {vs + "technique t { pass p { vertex = vs; fragment = ps; cullmode = Unknown; } }", "not a value of cullmode"},
        {"float4 V;" + vs + "technique t { pass p { vertex = vs; fragment = ps; cullmode = V; } }",
         "cannot be bound to 'V'"},
        {vs + "technique t { requires colour; pass p { vertex = vs; fragment = ps; } }",
         "not extension, version or stencil"},
        {vs + "technique t { requires version 100; pass p { vertex = vs; fragment = ps; } }", "a version"},
        {vs + "technique t { shader p; }", "requires or pass expected"},
        {vs + "technique t { pass p { vertex = vs; fragment = ps; }", "requires or pass expected at the end"},
        {"{" + tech, "a declaration expected"},
        {std::string((1 << 20) + 1, ' ') + tech, "larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        xEffectDesc d;
        std::string error;
        // The fault is streamed so a failing case can be told apart in the output.
        EXPECT_FALSE(Parse(c.text, d, error)) << c.fault;
        EXPECT_NE(std::string::npos, error.find(c.fault)) << "expected '" << c.fault << "' in: " << error;
        // A failed parse must leave the description empty, with no parameters or techniques from
        // before the fault.
        EXPECT_TRUE(d.params.empty() && d.techniques.empty());
    }
}

TEST(EffectFile, PassLimitsAndIncludeDepthHold)
{
    const std::string vs = "glsl vertex vs @{ }@ glsl fragment ps @{ }@\n";
    std::string passes;
    // This builds 17 passes, p0 to p16, one over the limit of 16.
    for (int i = 0; i < 17; i++) passes += "pass p" + std::to_string(i) + " { vertex = vs; fragment = ps; }";
    xEffectDesc d;
    std::string error;
    EXPECT_FALSE(Parse(vs + "technique t {" + passes + "}", d, error));
    EXPECT_NE(std::string::npos, error.find("more than 16 passes")) << error;
    // An include of itself stops at the depth limit instead of recursing on.
    bool ok = xEffectParse(
        "include \"self\";", "self",
        [](const std::string&, std::string& out, std::string&) {
            // The loader ignores the requested name and always returns an include of itself, so
            // only the depth limit of 8 ends the chain. d and error are reused from the pass check
            // above.
            out = "include \"self\";";
            return true;
        },
        d, error);
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string::npos, error.find("includes nest deeper than 8")) << error;
}
