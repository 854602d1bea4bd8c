//------------------------------------------------------------------------------
//  xX3d2Loader: the text mesh format, line by line.
//------------------------------------------------------------------------------
#include "resource/xmeshloader.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"

static const char* const Separators = " \t\r\n";

// A null tokenPos means there is no current line, so NextToken returns null until NextLine sets it
// again.
xX3d2Loader::xX3d2Loader() : tokenPos(0), lineTooLong(false)
{
    this->loaderName = "xX3d2Loader";
    this->line[0] = 0;
}

xX3d2Loader::~xX3d2Loader()
{
    this->Close();
}

void xX3d2Loader::Close()
{
    this->CloseFile();
}

char* xX3d2Loader::NextToken()
{
    if (!this->tokenPos) return 0;
    // The token is cut out in place: a terminator is written over the separator after it, and
    // tokenPos moves past that separator. For example, "v 1 2" gives "v", then "1", then "2", then
    // null.
    char* p = this->tokenPos + strspn(this->tokenPos, Separators);
    if (!*p) {
        // Once the line is used up, tokenPos is reset, so later calls keep returning null without
        // reading the buffer.
        this->tokenPos = 0;
        return 0;
    }
    char* end = p + strcspn(p, Separators);
    if (*end) {
        *end = 0;
        this->tokenPos = end + 1;
    } else {
        // The token ends at the string's terminator, so tokenPos stays on it and the next call
        // finds nothing.
        this->tokenPos = end;
    }
    return p;
}

char* xX3d2Loader::NextLine()
{
    for (;;) {
        if (!this->file->GetS(this->line, LineLength)) {
            // A full buffer without a line end is a line that is too long;
            // anything else is the end of the data.
            if ((int)strlen(this->line) == LineLength - 1) {
                this->lineTooLong = true;
                this->Fail("holds a line longer than %d characters", LineLength - 1);
            }
            this->tokenPos = 0;
            return 0;
        }
        // Lines that hold only separators give no first token and are skipped.
        this->tokenPos = this->line;
        char* first = this->NextToken();
        if (first) return first;
        // a blank line: read on
    }
}

bool xX3d2Loader::NextInt(int& value, const char* what)
{
    const char* tok = this->NextToken();
    // NextInt reports a missing number itself and names the keyword. NextFloat only returns false
    // and leaves the message to its caller.
    if (!tok) return this->Fail("a '%s' line lacks its number", what);
    value = x_meshparseint(tok);
    return true;
}

bool xX3d2Loader::NextFloat(float& value)
{
    const char* tok = this->NextToken();
    if (!tok) return false;
    value = x_meshparsefloat(tok);
    return true;
}

bool xX3d2Loader::ExpectLine(const char* word)
{
    const char* first = this->NextLine();
    if (!first) {
        // When a too-long line has already been reported, a second message about the early end is
        // not written.
        if (!this->lineTooLong) this->Fail("ends before its '%s' lines", word);
        return false;
    }
    // The line number comes from the file, so the message points at the line that was just read.
    if (0 != strcmp(first, word)) return this->Fail("line %d: '%s' where a '%s' line belongs", (int)this->file->GetLineNumber(), first, word);
    return true;
}

bool xX3d2Loader::Open(xFileServer2* fs)
{
    if (!this->OpenFile(fs, "r", "xX3d2Loader")) return false;

    bool ok = true;
    const char* word;
    // Header keywords may come in any order. An unknown first word is read and ignored.
    while (ok && nullptr != (word = this->NextLine())) {
        if (0 == strcmp(word, "type")) {
            const char* t = this->NextToken();
            if (!t || 0 != strcmp(t, "x3d2")) {
                x_printf("xX3d2Loader: In file '%s' invalid type '%s', must be 'x3d2'\n", this->filename.Get(), t ? t : "");
                this->Close();
                return false;
            }
        } else if (0 == strcmp(word, "numgroups")) {
            ok = this->NextInt(this->numGroups, word);
        } else if (0 == strcmp(word, "numvertices")) {
            ok = this->NextInt(this->numVertices, word);
        } else if (0 == strcmp(word, "numedges")) {
            ok = this->NextInt(this->numEdges, word);
        } else if (0 == strcmp(word, "numtris")) {
            ok = this->NextInt(this->numTriangles, word);
        } else if (0 == strcmp(word, "vertexwidth")) {
            ok = this->NextInt(this->fileVertexWidth, word);
        } else if (0 == strcmp(word, "vertexcomps")) {
            const char* name;
            // Every token on the line is compared with each component name. Matches set that
            // component's bit, and unknown names are ignored.
            while (nullptr != (name = this->NextToken())) {
                for (int i = 0; i < xMesh2::NumVertexComponents; i++) {
                    if (0 == strcmp(name, xMesh2::ComponentName(1 << i))) this->fileVertexComponents |= (1 << i);
                }
            }
        } else if (0 == strcmp(word, "g")) {
            int v[6];
            // A group line needs six integers, and AddGroup receives them in order.
            for (int i = 0; ok && i < 6; i++) ok = this->NextInt(v[i], word);
            if (ok) ok = this->AddGroup(v);
        }
        // The header ends with the last group.
        if (this->numGroups > 0 && this->groupArray.Size() == this->numGroups) break;
    }
    if (!ok || this->lineTooLong || !xMeshLoader::Open(fs)) {
        this->Close();
        return false;
    }
    // Every data line takes at least two bytes: counts beyond that cannot
    // be in the file and must not size a buffer.
    int64_t lines = (int64_t)this->numVertices + this->numTriangles + this->numEdges;
    if (lines * 2 > this->file->GetSize()) {
        this->Close();
        return this->Fail("counts %lld lines where the file cannot hold them", (long long)lines);
    }
    return true;
}

bool xX3d2Loader::ReadVertices(void* buffer, int bufferSize)
{
    x_assert(buffer);
    // The buffer is sized by the requested vertex width, which can differ from the width stored in
    // the file.
    x_assert(bufferSize == this->numVertices * this->vertexWidth * 4);
    x_assert(this->file);
    // When the components match, the values are copied straight across. Otherwise FilterVertex
    // rearranges the file's layout into the requested one.
    bool same = this->vertexComponents == this->fileVertexComponents;
    if (same) x_assert(this->vertexWidth == this->fileVertexWidth);
    float* dst = static_cast<float*>(buffer);
    float* end = dst + this->numVertices * this->vertexWidth;
    // The width matches the mask, which has at most 32 floats.
    float scratch[32];
    x_assert(this->fileVertexWidth <= 32);
    for (int v = 0; v < this->numVertices; v++) {
        if (!this->ExpectLine("v")) return false;
        for (int i = 0; i < this->fileVertexWidth; i++) {
            // Each vertex line must hold at least fileVertexWidth floats. Extra tokens on the line
            // are ignored.
            if (!this->NextFloat(scratch[i])) return this->Fail("vertex %d lacks values", v);
        }
        x_assert(dst + this->vertexWidth <= end);
        if (same) {
            memcpy(dst, scratch, this->vertexWidth * sizeof(float));
        } else {
            this->FilterVertex(scratch, dst);
        }
        dst += this->vertexWidth;
    }
    return true;
}

bool xX3d2Loader::ReadIndices(void* buffer, int bufferSize)
{
    x_assert(buffer);
    x_assert(this->file);
    // An index takes 2 bytes as Index16 and 4 bytes otherwise. The loop below fills numTriangles *
    // 3 slots.
    x_assert(bufferSize == this->numIndices * ((Index16 == this->indexType) ? 2 : 4));
    ushort* idx16 = static_cast<ushort*>(buffer);
    uint* idx32 = static_cast<uint*>(buffer);
    for (int t = 0; t < this->numTriangles; t++) {
        if (!this->ExpectLine("t")) return false;
        for (int k = 0; k < 3; k++) {
            int i;
            if (!this->NextInt(i, "t")) return false;
            // The sign is checked before the cast, so -1 never reaches CheckIndex as a huge
            // unsigned value.
            if (i < 0) return this->Fail("negative index %d", i);
            if (!this->CheckIndex((uint)i)) return false;
            if (Index16 == this->indexType) {
                // In 16-bit mode a value such as 70000 is rejected, not cut down to its low bits.
                if (i > 0xffff) return this->Fail("index %d beyond 16 bits", i);
                idx16[t * 3 + k] = (ushort)i;
            } else {
                idx32[t * 3 + k] = (uint)i;
            }
        }
    }
    return true;
}

bool xX3d2Loader::ReadEdges(void* buffer, int bufferSize)
{
    x_assert(buffer);
    // Each edge is four 16-bit values, which makes 8 bytes.
    x_assert(bufferSize == this->numEdges * 8);
    x_assert(this->file);
    ushort* e = static_cast<ushort*>(buffer);
    for (int n = 0; n < this->numEdges; n++) {
        if (!this->ExpectLine("e")) return false;
        for (int k = 0; k < 4; k++) {
            int i;
            if (!this->NextInt(i, "e")) return false;
            if (i < 0 || i > 0xffff) return this->Fail("edge value %d beyond 16 bits", i);
            e[n * 4 + k] = (ushort)i;
        }
        // CheckEdge sees the edge only after all four of its values are stored.
        if (!this->CheckEdge(e + n * 4)) return false;
    }
    return true;
}
