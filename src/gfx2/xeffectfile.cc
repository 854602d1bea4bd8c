//------------------------------------------------------------------------------
//  The effect file reader.
//------------------------------------------------------------------------------
#include "gfx2/xeffectfile.h"
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Limits enforced by Reader; several failure messages spell the number out, so changing a limit
// means changing those texts too.
const size_t MaxFileSize = 1 << 20;
const int MaxIncludeDepth = 8;
const size_t MaxNameLength = 63;
const int MaxArrayCount = 256;
const int MaxPasses = 16;
const int MaxTechniques = 64;

struct NamedValue {
    const char* name;
    int value;
};

// Which values a render state takes: the first six kinds use a name table, while KByte and KMask
// are numeric ranges with no table.
enum Kind { KBool, KCull, KCompare, KBlend, KBlendOp, KStencilOp, KByte, KMask };

// Each table ends with a null name that every scan stops at.
const NamedValue BoolNames[] = {{"false", 0}, {"true", 1}, {0, 0}};
const NamedValue CullNames[] = {{"none", 1}, {"cw", 2}, {"ccw", 3}, {0, 0}};
const NamedValue CompareNames[] = {{"never", 1},   {"less", 2},     {"equal", 3},        {"lessequal", 4},
                                   {"greater", 5}, {"notequal", 6}, {"greaterequal", 7}, {"always", 8},
                                   {0, 0}};
const NamedValue BlendNames[] = {{"zero", 1},        {"one", 2},         {"srccolor", 3},     {"invsrccolor", 4},
                                 {"srcalpha", 5},    {"invsrcalpha", 6}, {"destalpha", 7},    {"invdestalpha", 8},
                                 {"destcolor", 9},   {"invdestcolor", 10}, {"srcalphasat", 11}, {0, 0}};
const NamedValue BlendOpNames[] = {{"add", 1}, {"subtract", 2}, {"revsubtract", 3}, {"min", 4}, {"max", 5}, {0, 0}};
const NamedValue StencilOpNames[] = {{"keep", 1},    {"zero", 2},   {"replace", 3}, {"incrsat", 4},
                                     {"decrsat", 5}, {"invert", 6}, {"incr", 7},    {"decr", 8},
                                     {0, 0}};
const NamedValue FilterNames[] = {{"none", 0}, {"point", 1}, {"linear", 2}, {0, 0}};
const NamedValue AddressNames[] = {{"wrap", 1}, {"mirror", 2}, {"clamp", 3}, {"border", 4}, {0, 0}};

struct StateInfo {
    const char* name;
    Kind kind;
};

// In the order of xEffectState.
const StateInfo States[xNumEffectStates] = {
    {"cullmode", KCull},           {"zenable", KBool},
    {"zwriteenable", KBool},       {"depthclamp", KBool},
    {"zfunc", KCompare},           {"alphablendenable", KBool},
    {"srcblend", KBlend},          {"destblend", KBlend},
    {"blendop", KBlendOp},         {"alphatestenable", KBool},
    {"alphafunc", KCompare},       {"alpharef", KByte},
    {"colorwriteenable", KMask},   {"stencilenable", KBool},
    {"twosidedstencilmode", KBool}, {"stencilfunc", KCompare},
    {"stencilfail", KStencilOp},   {"stencilzfail", KStencilOp},
    {"stencilpass", KStencilOp},   {"stencilbackfunc", KCompare},
    {"stencilbackfail", KStencilOp}, {"stencilbackzfail", KStencilOp},
    {"stencilbackpass", KStencilOp}, {"stencilref", KByte},
    {"stencilmask", KByte},        {"stencilwritemask", KByte},
    {"programpointsize", KBool},
};

// Returns null for KByte and KMask, so TakeCode accepts only numbers for them and leaves the range
// to xEffectStateAccepts.
const NamedValue* KindNames(Kind k)
{
    switch (k) {
    case KBool: return BoolNames;
    case KCull: return CullNames;
    case KCompare: return CompareNames;
    case KBlend: return BlendNames;
    case KBlendOp: return BlendOpNames;
    case KStencilOp: return StencilOpNames;
    default: return 0;
    }
}

bool InTable(const NamedValue* t, int v)
{
    for (; t->name; t++) {
        if (t->value == v) return true;
    }
    return false;
}

// Keywords for parameter types; an entry's position has no meaning, only its type value.
const struct {
    const char* name;
    int type;
} TypeNames[] = {
    {"bool", xEffectBool},         {"int", xEffectInt},       {"float", xEffectFloat},
    {"float2", xEffectFloat2},     {"float3", xEffectFloat3}, {"float4", xEffectFloat4},
    {"float4x4", xEffectMatrix},   {"texture2d", xEffectTexture2D}, {"texturecube", xEffectTextureCube},
};

// Carries the finished message; thrown by Fail and caught only in xEffectParse.
struct Fault {
    std::string message;
};

// TCode holds the raw text between @{ and }@.
enum TokType { TEnd, TName, TNumber, TString, TPunct, TCode };

struct Token {
    TokType type = TEnd;
    std::string text;
    // The line the token starts on.
    int line = 0;
};

// A recursive-descent reader with one token of lookahead in tok. An include runs a nested Reader
// over the included text with the same desc, so its declarations join the same lists and
// duplicates across files are caught.
class Reader {
public:
    Reader(const std::string& t, const std::string& f, const xEffectIncludeFunc& inc, xEffectDesc& d, int depth)
        : text(t), file(f), include(inc), desc(d), depth(depth)
    {
    }

    void Run()
    {
        // The size check runs before any token is read, so its message falls back to this->line,
        // which is still 1.
        if (this->text.size() > MaxFileSize) this->Fail("the file is larger than 1 MiB");
        for (unsigned char c : this->text) {
            // Refusing NUL and bytes from 0x80 up means the character class calls below only ever
            // see ASCII.
            if (0 == c || c >= 0x80) this->Fail("the text is not plain ASCII");
        }
        // Reads the first token; every parsing method expects tok to hold the next unread token.
        this->Next();
        while (TEnd != this->tok.type) this->TopLevel();
    }

private:
    [[noreturn]] void Fail(const std::string& msg)
    {
        // The message starts with the file and line, as in a.fx(12): message; tok.line is 0 only
        // before the first token.
        throw Fault{this->file + "(" + std::to_string(this->tok.line ? this->tok.line : this->line) + "): " + msg};
    }

    void SkipSpace()
    {
        for (;;) {
            while (this->pos < this->text.size() && isspace((unsigned char)this->text[this->pos])) {
                // Newlines are counted here and inside code blocks, the only places a token can
                // span or skip a line.
                if ('\n' == this->text[this->pos]) this->line++;
                this->pos++;
            }
            // A '#' anywhere starts a comment just like //, and each runs to the end of the line.
            if (this->pos < this->text.size() &&
                ('#' == this->text[this->pos] || 0 == this->text.compare(this->pos, 2, "//"))) {
                while (this->pos < this->text.size() && '\n' != this->text[this->pos]) this->pos++;
                continue;
            }
            return;
        }
    }

    void Next()
    {
        this->SkipSpace();
        this->tok = Token();
        this->tok.line = this->line;
        if (this->pos >= this->text.size()) return;
        char c = this->text[this->pos];
        if (isalpha((unsigned char)c) || '_' == c) {
            size_t s = this->pos;
            while (this->pos < this->text.size() &&
                   (isalnum((unsigned char)this->text[this->pos]) || '_' == this->text[this->pos])) {
                this->pos++;
            }
            this->tok.type = TName;
            this->tok.text = this->text.substr(s, this->pos - s);
            if (this->tok.text.size() > MaxNameLength) this->Fail("a name is longer than 63 characters");
        } else if (isdigit((unsigned char)c) || '-' == c || '+' == c || '.' == c) {
            size_t s = this->pos++;
            while (this->pos < this->text.size() &&
                   (isalnum((unsigned char)this->text[this->pos]) || '.' == this->text[this->pos] ||
                    (('-' == this->text[this->pos] || '+' == this->text[this->pos]) &&
                     ('e' == this->text[this->pos - 1] || 'E' == this->text[this->pos - 1])))) {
                this->pos++;
            }
            this->tok.type = TNumber;
            this->tok.text = this->text.substr(s, this->pos - s);
        } else if ('"' == c) {
            // Strings have no escapes and must close on the line they open.
            size_t e = this->text.find_first_of("\"\n", this->pos + 1);
            if (std::string::npos == e || '"' != this->text[e]) this->Fail("a string is not closed on its line");
            this->tok.type = TString;
            this->tok.text = this->text.substr(this->pos + 1, e - this->pos - 1);
            this->pos = e + 1;
        } else if ('@' == c && 0 == this->text.compare(this->pos, 2, "@{")) {
            // A code block may span lines; the token keeps the line it starts on while the counter
            // moves past its newlines.
            size_t e = this->text.find("}@", this->pos + 2);
            if (std::string::npos == e) this->Fail("a code block has no closing }@");
            this->tok.type = TCode;
            this->tok.text = this->text.substr(this->pos + 2, e - this->pos - 2);
            for (char ch : this->tok.text) {
                if ('\n' == ch) this->line++;
            }
            this->pos = e + 2;
        } else if (strchr("{};=<>[],", c)) {
            this->tok.type = TPunct;
            this->tok.text = std::string(1, c);
            this->pos++;
        } else {
            this->Fail(std::string("unexpected character '") + c + "'");
        }
    }

    bool Is(const char* punct) const { return TPunct == this->tok.type && this->tok.text == punct; }
    bool IsName(const char* name) const { return TName == this->tok.type && this->tok.text == name; }

    void Expect(const char* punct)
    {
        if (!this->Is(punct)) this->Fail(std::string("'") + punct + "' expected" + this->Near());
        this->Next();
    }

    std::string Near() const
    {
        if (TEnd == this->tok.type) return " at the end of the file";
        if (TCode == this->tok.type) return " before a code block";
        return " before '" + this->tok.text + "'";
    }

    std::string TakeName(const char* what)
    {
        if (TName != this->tok.type) this->Fail(std::string(what) + " expected" + this->Near());
        std::string n = this->tok.text;
        this->Next();
        return n;
    }

    double TakeNumber()
    {
        if (TNumber != this->tok.type) this->Fail("a number expected" + this->Near());
        const char* s = this->tok.text.c_str();
        char* end = 0;
        errno = 0;
        double d = strtod(s, &end);
        // Refuses text strtod leaves unread, overflow, infinities, NaN and magnitudes above
        // 3.0e38, so every number fits a float.
        if (end == s || *end || ERANGE == errno || !std::isfinite(d) || std::fabs(d) > 3.0e38) {
            this->Fail("'" + this->tok.text + "' is not a number");
        }
        this->Next();
        return d;
    }

    int TakeInt(int lo, int hi, const char* what)
    {
        // The text is saved first because TakeNumber moves on to the next token.
        std::string t = this->tok.text;
        double d = this->TakeNumber();
        // With 0..255, "2.5" fails as not whole and "300" as out of range.
        if (d != std::floor(d) || d < lo || d > hi) {
            this->Fail(std::string(what) + " '" + t + "' is not a whole number in " + std::to_string(lo) + ".." +
                       std::to_string(hi));
        }
        return (int)d;
    }

    // A number, or a name from the table.
    int TakeCode(const NamedValue* names, const char* what)
    {
        // A name must be in the table and a number must equal one of its values; with no table any
        // whole number within a million passes.
        if (TName == this->tok.type && names) {
            for (const NamedValue* n = names; n->name; n++) {
                if (this->tok.text == n->name) {
                    this->Next();
                    return n->value;
                }
            }
            this->Fail("'" + this->tok.text + "' is not a value of " + what);
        }
        int v = this->TakeInt(-1000000, 1000000, what);
        if (names && !InTable(names, v)) this->Fail(std::to_string(v) + " is not a value of " + what);
        return v;
    }

    // include, glsl and technique are keywords here; any other name starts a parameter, so those
    // three cannot be used as parameter types.
    void TopLevel()
    {
        if (this->IsName("include")) {
            this->Include();
        } else if (this->IsName("glsl")) {
            this->Code();
        } else if (this->IsName("technique")) {
            this->Technique();
        } else if (TName == this->tok.type) {
            this->Parameter();
        } else {
            this->Fail("a declaration expected" + this->Near());
        }
    }

    void Include()
    {
        this->Next();
        if (TString != this->tok.type || this->tok.text.empty()) this->Fail("an include needs a file name in quotes");
        std::string name = this->tok.text;
        this->Next();
        this->Expect(";");
        // The top file is depth 0, so nested includes are read up to depth 7 and one more fails.
        if (this->depth + 1 >= MaxIncludeDepth) this->Fail("includes nest deeper than 8");
        std::string incText, err;
        // The callback fills in the text; its own error message is used when it gives one.
        if (!this->include || !this->include(name, incText, err)) this->Fail(err.empty() ? "cannot include '" + name + "'" : err);
        // Errors inside the included text report the include's name and its own line numbers.
        Reader sub(incText, name, this->include, this->desc, this->depth + 1);
        sub.Run();
    }

    void Code()
    {
        this->Next();
        std::string kind = this->TakeName("common, vertex or fragment");
        xEffectCode c;
        // Common code has no name and may appear any number of times; vertex and fragment names
        // are unique within their stage.
        if ("common" == kind) {
            c.stage = xStageCommon;
        } else if ("vertex" == kind || "fragment" == kind) {
            c.stage = ("vertex" == kind) ? xStageVertex : xStageFragment;
            c.name = this->TakeName("the code block's name");
            for (const xEffectCode& o : this->desc.code) {
                if (o.stage == c.stage && o.name == c.name) this->Fail(kind + " code '" + c.name + "' declared twice");
            }
        } else {
            this->Fail("'" + kind + "' is not common, vertex or fragment");
        }
        if (TCode != this->tok.type) this->Fail("a code block @{ ... }@ expected" + this->Near());
        c.text = this->tok.text;
        this->Next();
        this->desc.code.push_back(c);
    }

    void Parameter()
    {
        // Reads [shared] type name [ [count] ] [= values] [<annotations>] [{sampler}] ; in that
        // order.
        xEffectParamDesc p;
        if (this->IsName("shared")) {
            p.shared = true;
            this->Next();
        }
        std::string typeName = this->TakeName("a type");
        bool known = false;
        for (const auto& t : TypeNames) {
            if (typeName == t.name) {
                p.type = t.type;
                known = true;
            }
        }
        if (!known) this->Fail("'" + typeName + "' is not a parameter type");
        p.name = this->TakeName("a parameter name");
        // Names are unique across the whole effect, included files too.
        if (this->desc.FindParam(p.name) >= 0) this->Fail("parameter '" + p.name + "' declared twice");
        bool texture = xEffectTypeIsTexture(p.type);
        if (p.shared && texture) this->Fail("texture '" + p.name + "' cannot be shared");
        if (this->Is("[")) {
            if (texture) this->Fail("texture '" + p.name + "' cannot be an array");
            this->Next();
            p.count = this->TakeInt(1, MaxArrayCount, "an array length");
            this->Expect("]");
        }
        // Size is counted in floats: a float4x4 is 16 and float3[4] is 12; textures have size 0,
        // so their defaults are empty.
        int size = xEffectTypeSize(p.type) * (p.count ? p.count : 1);
        p.defaults.assign(size, 0.0f);
        if (this->Is("=")) {
            // Only single values take defaults, and exactly size of them must follow; commas
            // between them are optional, so "= 1 2 3" and "= 1, 2, 3" both fill a float3.
            if (texture || p.count) this->Fail("'" + p.name + "' takes no default values");
            this->Next();
            for (int i = 0; i < size; i++) {
                if (i > 0 && this->Is(",")) this->Next();
                if (xEffectBool == p.type) {
                    p.defaults[i] = (float)this->TakeCode(BoolNames, "bool");
                } else if (xEffectInt == p.type) {
                    p.defaults[i] = (float)this->TakeInt(-2147483647, 2147483647, "an int");
                } else {
                    p.defaults[i] = (float)this->TakeNumber();
                }
            }
        }
        if (this->Is("<")) this->Annotations(p);
        if (this->Is("{")) {
            if (!texture) this->Fail("only textures have sampler settings");
            this->Sampler(p.sampler);
        }
        this->Expect(";");
        this->desc.params.push_back(p);
    }

    void Annotations(xEffectParamDesc& p)
    {
        this->Next();
        while (!this->Is(">")) {
            std::string type = this->TakeName("an annotation type");
            std::string name = this->TakeName("an annotation name");
            this->Expect("=");
            if ("bool" == type) {
                int v = this->TakeCode(BoolNames, "bool");
                // Only a bool named Instance is kept; any other annotation is checked for form and
                // dropped.
                if ("Instance" == name) p.instance = (1 == v);
            } else if ("int" == type || "float" == type) {
                if ("Instance" == name) this->Fail("the annotation Instance is a bool");
                this->TakeNumber();
            } else if ("string" == type) {
                if (TString != this->tok.type) this->Fail("a string expected" + this->Near());
                this->Next();
            } else {
                this->Fail("'" + type + "' is not an annotation type");
            }
            this->Expect(";");
        }
        this->Next();
    }

    void Sampler(xEffectSampler& s)
    {
        this->Next();
        while (!this->Is("}")) {
            std::string key = this->TakeName("a sampler setting");
            this->Expect("=");
            if ("minfilter" == key || "magfilter" == key) {
                int v = this->TakeCode(FilterNames, "a filter");
                // Minifying and magnifying filters must be point or linear; only the mip filter
                // may be none.
                if (0 == v) this->Fail(key + " cannot be none");
                ("minfilter" == key ? s.minFilter : s.magFilter) = v;
            } else if ("mipfilter" == key) {
                s.mipFilter = this->TakeCode(FilterNames, "a filter");
            } else if ("addressu" == key || "addressv" == key || "addressw" == key) {
                // Character 7 of the key is u, v or w, giving index 0, 1 or 2.
                s.address[key[7] - 'u'] = this->TakeCode(AddressNames, "an address mode");
            } else {
                this->Fail("'" + key + "' is not a sampler setting");
            }
            this->Expect(";");
        }
        this->Next();
    }

    void Technique()
    {
        this->Next();
        xEffectTechniqueDesc t;
        t.name = this->TakeName("a technique name");
        for (const auto& o : this->desc.techniques) {
            if (o.name == t.name) this->Fail("technique '" + t.name + "' declared twice");
        }
        if ((int)this->desc.techniques.size() >= MaxTechniques) this->Fail("more than 64 techniques");
        this->Expect("{");
        while (!this->Is("}")) {
            // requires lines and passes may mix in any order inside the braces.
            if (this->IsName("requires")) {
                this->Next();
                std::string what = this->TakeName("extension, version or stencil");
                if ("extension" == what) {
                    t.extensions.push_back(this->TakeName("an extension name"));
                } else if ("version" == what) {
                    // The version is a whole number from 10 to 99.
                    t.minVersion = this->TakeInt(10, 99, "a version");
                } else if ("stencil" == what) {
                    t.needsStencil = true;
                } else {
                    this->Fail("'" + what + "' is not extension, version or stencil");
                }
                this->Expect(";");
            } else if (this->IsName("pass")) {
                if ((int)t.passes.size() >= MaxPasses) this->Fail("technique '" + t.name + "' has more than 16 passes");
                t.passes.push_back(this->Pass());
            } else {
                this->Fail("requires or pass expected" + this->Near());
            }
        }
        this->Next();
        // A technique with no pass is refused once its closing brace is read.
        if (t.passes.empty()) this->Fail("technique '" + t.name + "' has no pass");
        this->desc.techniques.push_back(t);
    }

    // Returns the index into desc.code. Lookup happens while the pass is read, so code must be
    // declared above the technique that uses it.
    int FindCode(int stage, const std::string& name)
    {
        for (size_t i = 0; i < this->desc.code.size(); i++) {
            if (this->desc.code[i].stage == stage && this->desc.code[i].name == name) return (int)i;
        }
        this->Fail(std::string(xStageVertex == stage ? "vertex" : "fragment") + " code '" + name + "' is not declared");
    }

    xEffectPassDesc Pass()
    {
        this->Next();
        xEffectPassDesc p;
        p.name = this->TakeName("a pass name");
        this->Expect("{");
        while (!this->Is("}")) {
            std::string key = this->TakeName("a render state");
            this->Expect("=");
            // Setting vertex or fragment again replaces the earlier choice, while each repeated
            // render state is appended to states.
            if ("vertex" == key || "fragment" == key) {
                int stage = ("vertex" == key) ? xStageVertex : xStageFragment;
                int code = this->FindCode(stage, this->TakeName("a code block name"));
                (xStageVertex == stage ? p.vertex : p.fragment) = code;
            } else {
                p.states.push_back(this->State(key));
            }
            this->Expect(";");
        }
        this->Next();
        // A pass missing either stage fails here.
        if (p.vertex < 0 || p.fragment < 0) this->Fail("pass '" + p.name + "' needs vertex and fragment code");
        return p;
    }

    // A name that matches a parameter binds the state to it, which only a bool, int or float that
    // is not an array allows; otherwise the value comes from the state's table. A parameter named
    // less therefore wins over the value less in zfunc = less.
    xEffectStateDesc State(const std::string& key)
    {
        xEffectStateDesc s;
        s.state = -1;
        for (int i = 0; i < xNumEffectStates; i++) {
            if (key == States[i].name) s.state = i;
        }
        if (s.state < 0) this->Fail("'" + key + "' is not a render state");
        Kind kind = States[s.state].kind;
        if (TName == this->tok.type) {
            int param = this->desc.FindParam(this->tok.text);
            if (param >= 0) {
                int type = this->desc.params[param].type;
                if ((xEffectBool != type && xEffectInt != type && xEffectFloat != type) ||
                    this->desc.params[param].count) {
                    this->Fail("'" + key + "' cannot be bound to '" + this->tok.text + "'");
                }
                s.param = param;
                this->Next();
                return s;
            }
        }
        s.value = this->TakeCode(KindNames(kind), key.c_str());
        // The check matters for the numeric kinds: alpharef = 300 passes TakeCode, which has no
        // table for it, but fails here.
        if (!xEffectStateAccepts(s.state, s.value)) this->Fail(std::to_string(s.value) + " is not a value of " + key);
        return s;
    }

    // A reference: the string must outlive the Reader, as the local incText does for a nested one
    // in Include.
    const std::string& text;
    std::string file;
    const xEffectIncludeFunc& include;
    xEffectDesc& desc;
    int depth;
    size_t pos = 0;
    int line = 1;
    Token tok;
};

} // namespace

int xEffectTypeSize(int type)
{
    // Indexed by type in the order bool, int, float, float2, float3, float4, matrix, texture2d,
    // texturecube; both texture types count 0.
    static const int sizes[] = {1, 1, 1, 2, 3, 4, 16, 0, 0};
    return (type >= 0 && type <= xEffectTextureCube) ? sizes[type] : 0;
}

bool xEffectTypeIsTexture(int type)
{
    return xEffectTexture2D == type || xEffectTextureCube == type;
}

bool xEffectStateAccepts(int state, int value)
{
    if (state < 0 || state >= xNumEffectStates) return false;
    Kind k = States[state].kind;
    // Byte states take 0..255, mask states 0..15, and the rest only the values in their name
    // table.
    if (KByte == k) return value >= 0 && value <= 255;
    if (KMask == k) return value >= 0 && value <= 15;
    return InTable(KindNames(k), value);
}

int xEffectDesc::FindParam(const std::string& name) const
{
    for (size_t i = 0; i < this->params.size(); i++) {
        if (this->params[i].name == name) return (int)i;
    }
    return -1;
}

// Parses text into desc; on failure error holds the message with file and line, and desc is reset
// to empty so no half-read description reaches the caller.
bool xEffectParse(const std::string& text, const std::string& fileName, const xEffectIncludeFunc& include,
                  xEffectDesc& desc, std::string& error)
{
    desc = xEffectDesc();
    try {
        Reader r(text, fileName, include, desc, 0);
        r.Run();
        // Declarations without any technique, for example includes alone, are refused.
        if (desc.techniques.empty()) throw Fault{fileName + ": the effect has no technique"};
    } catch (const Fault& f) {
        error = f.message;
        desc = xEffectDesc();
        return false;
    }
    return true;
}
