#ifndef SCHOLIXGUI_GAMEDIALOG_H
#define SCHOLIXGUI_GAMEDIALOG_H
//------------------------------------------------------------------------------
//  What the game's save and load dialogs share (private to the module): the
//  saved games of "save:" listed without their extension, in white, on
//  "bg400x400" at (0.3, 0.3) unless the opener set a position, and a title
//  bar without brushes.
//------------------------------------------------------------------------------
#include "gui/xguifiledialog.h"
#include "guitext.h"
#include "plaintitle.h"
#include "gameutil/programconstants.h"
#include "gui/xguiserver.h"
#include <cstring>
#include <string>
#include <vector>

namespace scholixgui {

// Before the file dialog builds its parts. A position of (-1, -1) is unset.
inline void PrepareGameFileDialog(xGuiFileDialog* d, const vector2& position)
{
    const vector2 size =
        xGuiServer::HasInstance() ? xGuiServer::Instance()->ComputeScreenSpaceBrushSize("bg400x400") : vector2();
    vector2 at(0.3f, 0.3f);
    if ((position.x != -1.0f) && (position.y != -1.0f)) at = position;
    d->SetRect(xGuiRect(at.x, at.y, at.x + size.x, at.y + size.y));
    d->SetMinSize(size);
    d->SetMaxSize(size);
    d->SetModal(true);
    d->SetMovable(false);
    d->SetResizable(false);
    d->SetCloseButton(false);
    d->SetTitleBar(true);
    d->SetDefaultBrush("bg400x400");
    d->SetDirectory("save:");
    d->SetPattern("*.scholixflorantis");
    d->SetExtension("scholixflorantis");
    d->SetSelectFirst(false);
    d->SetStripExtension(true);
    d->SetListerTextColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    d->SetEntryTextColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
}

// The quick save's file name without its extension ("quicksave"): an
// English word in a German game. The lists show it under its German name
// (locale key "quicksave name"), and that name, chosen or typed, stands
// for the quick save's file, as older games saved it.
inline xString QuickSaveStem()
{
    const char* dot = strrchr(quickSaveFileName, '.');
    return dot ? xString(std::string(quickSaveFileName, dot - quickSaveFileName).c_str()) : xString(quickSaveFileName);
}

// The lister's line of the quick save takes its German name. The lister
// reads its folder again now and then; run after every reading.
inline void ShowQuickSaveName(xGuiFileDialog* d)
{
    xGuiDirLister* lister = d->GetDirLister();
    if (!lister) return;
    const xString stem = QuickSaveStem();
    const int n = lister->GetNumLines();
    int at = -1;
    for (int i = 0; i < n && at < 0; i++) {
        if (stem == lister->GetLine(i)) at = i;
    }
    if (at < 0) return;
    // Refilled line by line: the selection and the scrolled place stay.
    std::vector<xString> lines;
    std::vector<vector4> colors;
    for (int i = 0; i < n; i++) {
        lines.push_back(i == at ? xString(Text("quicksave name")) : xString(lister->GetLine(i)));
        colors.push_back(lister->GetLineColor(i));
    }
    lister->BeginAppend();
    for (int i = 0; i < n; i++) lister->AppendColoredLine(lines[i].Get(), colors[i]);
    lister->EndAppend();
}

// The file a chosen name (with the extension) loads, saves or deletes:
// the quick save's for its German name, else the name itself.
inline xString DiskFileName(const char* fileName)
{
    xString shown(Text("quicksave name"));
    shown.Append(".scholixflorantis");
    return (shown == fileName) ? xString(quickSaveFileName) : xString(fileName);
}

} // namespace scholixgui

#endif
