#ifndef XOS_FOLDERS_H
#define XOS_FOLDERS_H
//------------------------------------------------------------------------------
//  The user's folders after the XDG conventions:
//  local application data: $XDG_DATA_HOME, else ~/.local/share
//  documents:              $XDG_DOCUMENTS_DIR, else ~/Documents
//  configuration:          $XDG_CONFIG_HOME, else ~/.config
//  temp:                   $TMPDIR, else /tmp
//  Results carry no trailing slash.
//------------------------------------------------------------------------------
#include <string>

enum class xOsFolder {
    LocalAppData,
    Documents,
    Config,
    Temp,
};

// The folder's path; with `create` the folder and its parents are made when
// missing. Returns false when no path can be found or it cannot be created.
bool xOsGetFolder(xOsFolder folder, std::string& path, bool create = false);

// The working directory of the process. False when it cannot be read.
bool xOsCurrentDir(std::string& path);

// The user's home folder ($HOME, else the password database).
std::string xOsHomeDir();

// Makes a folder and all its parents (mode 0755). True when it exists after.
bool xOsMakeDirs(const std::string& path);

// Makes a new folder, readable by the user alone, below the temp folder,
// its name the prefix and a unique ending. False when none can be made.
bool xOsMakeTempDir(const char* prefix, std::string& path);

#endif
