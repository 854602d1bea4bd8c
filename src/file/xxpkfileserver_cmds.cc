/*
 * Registers the script command parsedirectory. The command takes a directory and an extension,
 * mounts every matching archive in that folder through ParseDirectory, and returns how many were
 * mounted. It returns 0 when either argument is missing or empty.
 */
#include "file/xxpkfileserver.h"
#include "kernel/xcmd.h"

static void n_parsedirectory(void* o, xCmd* cmd)
{
    xXpkFileServer* self = static_cast<xXpkFileServer*>(static_cast<xRoot*>(o));
    const char* dirName = cmd->In()->GetS();
    const char* extension = cmd->In()->GetS();
    // A typed command with an empty argument mounts nothing.
    if (!dirName || !dirName[0] || !extension || !extension[0]) {
        x_printf("xXpkFileServer::ParseDirectory(): directory and extension must be given\n");
        cmd->Out()->SetI(0);
        return;
    }
    cmd->Out()->SetI(self->ParseDirectory(dirName, extension));
}

void xXpkFileServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("i_parsedirectory_ss", 'PRSD', n_parsedirectory);
    cl->EndCmds();
}
