#ifndef TEST_FILEFIXTURE_H
#define TEST_FILEFIXTURE_H
//------------------------------------------------------------------------------
//  A kernel with the archive file server installed, "home" pointing at a
//  temporary folder and the log captured.
//------------------------------------------------------------------------------
#include "support/xtestkernel.h"
#include "kernel/kernelfixture.h"
#include "kernel/xdefaultloghandler.h"
#include "file/xxpkfileserver.h"
#include <cstdarg>
#include <cstdint>
#include <string>

// Keeps what the system logs.


// Registers the classes of the file module (and the binary script server).
void AddFileClasses(xKernelServer* ks);

class XpkTest : public KernelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads a whole file through the installed file server; "<missing>"
    // when it does not open.
    std::string ReadThroughServer(const char* path, const char* mode = "rb");
    // A file below the home folder, its folders made.
    void WriteHomeFile(const std::string& rel, const std::string& content);
    std::string HomePath(const std::string& rel) const { return home.File(rel); }

    xtest::CaptureLog log;
    xtest::TempDir home;
    xXpkFileServer* fs = nullptr;
};

// Little-endian bytes for hand-made archives.
std::string LE32(int32_t v);
std::string LE16(int16_t v);
// A code as it lies on disk ('DIR_' gives "_RID").
std::string Code(const char* fourLetters);

#endif
