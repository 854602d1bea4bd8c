#ifndef BENCH_BENCHGAME_H
#define BENCH_BENCHGAME_H
//------------------------------------------------------------------------------
//  The headless application of the benchmarks that start a level over a
//  data folder of their own: the kernel's packages, the archive file
//  server with "home:" at the game's home and "data:" at that folder, the
//  script and locale servers with the locale table, and a stepped clock
//  (0.1 s a frame from 0), as econsim has them.
//------------------------------------------------------------------------------
#include "app/headless.h"
#include "app/packages.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "locale/xlocaleserver.h"
#include "shell/scholixserver.h"
#include <string>

inline ScholixServer* BenchStartApp(xKernelServer* ks, const std::string& dataFolder)
{
    x_addpackages(ks);
    ks->ReplaceFileServer("xxpkfileserver");
    xFileServer2* fs = ks->GetFileServer();
    fs->SetAssign("home", X_HOME_DIR "/");
    fs->SetAssign("data", (dataFolder + "/").c_str());
    fs->SetAssign("levels", "home:levels/");
    ks->NewTyped("xtclserver", "/sys/servers/script");
    xLocaleServer* locale = static_cast<xLocaleServer*>(ks->NewTyped("xlocaleserver", "/sys/servers/locale"));
    locale->Open();
    locale->AddLocaleTable("data:tables/locale.xml");
    ScholixServer* app = x_headlessstartup(ks);
    ks->GetTimeServer()->LockDeltaT(0.1);
    ks->GetTimeServer()->SetTime(0.0);
    return app;
}

#endif
