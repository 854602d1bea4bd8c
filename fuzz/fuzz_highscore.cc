//------------------------------------------------------------------------------
//  Fuzz target: the highscore table file. The first four bytes are the
//  status file when the next byte is odd; else the status is made to match
//  the table, so that its lines are read. What loads is saved and loaded
//  again.
//------------------------------------------------------------------------------
#include "fuzzenv.h"
#include "gameutil/highscore.h"
#include "kernel/xfileserver2.h"
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::App();
    static bool assigned = xFileServer2::Instance()->SetAssign("appdata", (fuzz::Dir() + "/").c_str());
    if (!assigned || size < 5) return 0;
    const std::string table = fuzz::Dir() + "/highscore.bin";
    fuzz::WriteFile(table, data + 5, size - 5);
    Highscore h(5);
    if (data[4] & 1) fuzz::WriteFile(fuzz::Dir() + "/status", data, 4);
    else h.WriteStatus("appdata:highscore.bin");
    if (!h.Load("appdata:highscore.bin")) return 0;
    HighscoreEntry e;
    e.SetName("Fuzz");
    e.SetAttr(HighscoreEntry::AttrScore, (int)size);
    h.Insert(e);
    if (h.Save("appdata:highscore.bin")) h.Load("appdata:highscore.bin");
    return 0;
}
