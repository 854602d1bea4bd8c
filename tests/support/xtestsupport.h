#ifndef X_TESTSUPPORT_H
#define X_TESTSUPPORT_H
//------------------------------------------------------------------------------
//  Helpers shared by the tests.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include <string>

namespace xtest {

// Route standard output to standard error so that a death test sees the
// fatal text (the default log handler prints to standard output).
void StdoutToStderr();

// A fresh empty folder below the system temp folder, removed by the
// destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }
private:
    std::string path;
};

// Points HOME and the XDG folders at a temporary folder for the lifetime of
// the object and restores them afterwards.
class TempUserHome {
public:
    TempUserHome();
    ~TempUserHome();
    const std::string& Path() const { return dir.Path(); }
private:
    TempDir dir;
    std::string saved[6];
    bool had[6];
};

// While the object lives, files of this process cannot grow past the given
// size: a write beyond it fails (as on a full disk) instead of raising a
// signal. The old limit comes back with the destructor.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
private:
    unsigned long oldCur;
    bool changed;
};

std::string ReadFile(const std::string& path);

// Runs a program with one argument in a temporary home; its exit status
// (-1 when it did not exit) and what it printed on both outputs.
struct RunOutcome {
    int status;
    std::string out;
};
RunOutcome RunProgram(const std::string& program, const std::string& arg);
void WriteFile(const std::string& path, const std::string& content);

} // namespace xtest

// Expects that the statement ends the program through the fatal path and
// that the fatal text matches the regular expression.
#define X_EXPECT_FATAL(stmt, regex) \
    EXPECT_DEATH({ xtest::StdoutToStderr(); stmt; }, regex)

#endif
