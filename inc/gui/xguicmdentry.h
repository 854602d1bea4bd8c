#ifndef X_GUICMDENTRY_H
#define X_GUICMDENTRY_H
//------------------------------------------------------------------------------
//  xGuiCmdEntry (class "xguicmdentry", below "xguitextview"): the script
//  command line of the developer console. Every frame it shows the newest
//  log lines and, while it has the focus, the input line with the prompt
//  and a "|" at the cursor. Return runs the line through the script server
//  with the entry's own working object (a failing line is only logged;
//  the rest of the program keeps its working object); up and down walk the
//  history of non-empty lines; tab completes the word before the cursor
//  with the names of the children of the object it points into, cycling
//  through them on further presses. Ctrl with left or right moves by words.
//------------------------------------------------------------------------------
#include "gui/xguitextview.h"
#include "kernel/xref.h"
#include "kernel/xscriptserver.h"
#include "util/xeditline.h"
#include "util/xtabcomplete.h"

class xGuiCmdEntry : public xGuiTextView {
public:
    enum { LineSize = 1024, MaxLines = 512 };

    xGuiCmdEntry();
    virtual ~xGuiCmdEntry();
    virtual void OnChar(uchar ch);
    virtual bool OnKeyDown(int keyCode);
    virtual bool OnKeyUp(int keyCode);
    virtual void OnShow();
    virtual void OnFrame();

    void ExecuteCommand();
    void AddToHistory();
    void HistoryPrev();
    void HistoryNext();
    void UpdateTabComplete();
    void DoTabComplete();
    void AppendOutputLines();
    void AppendPromptLine();
    // From just after the nearest blank left of the cursor up to it.
    xString GetWordBeforeCursor() const;
    // The path up to and including its last "/", "\" or ":"; empty when
    // it has none.
    static xString DirPart(const xString& path);

    xEditLine& GetLineEditor() { return this->lineEditor; }
    int GetHistoryCursor() const { return this->historyCursor; }
    int GetHistorySize() const { return this->history.Size(); }
    xRoot* GetCwd() const { return this->refCwd.get_unsafe(); }
    const xTabComplete& GetTabComplete() const { return this->tabComplete; }

private:
    xAutoRef<xScriptServer> refScriptServer;
    xEditLine lineEditor;
    bool ctrlDown;
    int historyCursor;
    xArray<xString> history;
    xRef<xRoot> refCwd;
    xTabComplete tabComplete;
};

#endif
