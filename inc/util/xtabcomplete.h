#ifndef X_TABCOMPLETE_H
#define X_TABCOMPLETE_H
//------------------------------------------------------------------------------
//  xTabComplete: the names a prefix may complete to, handed out in turn.
//  Each GetNextMatch returns the next candidate (from where the last match
//  was, wrapping round) whose start is the prefix, case-sensitive; with no
//  such candidate the prefix itself.
//------------------------------------------------------------------------------
#include "util/xarray.h"
#include "util/xstring.h"

class xTabComplete {
public:
    xTabComplete() : candidates(0, 16), nextIndex(0) {}
    // A new prefix, no candidates, the search from the first.
    void Reset(const char* prefix);
    void AddCandidate(const xString& name);
    xString GetNextMatch();
    const char* GetPrefix() const { return this->prefix.Get(); }
    int GetNumCandidates() const { return this->candidates.Size(); }

private:
    bool Matches(int i) const;

    xString prefix;
    xArray<xString> candidates;
    int nextIndex;
};

#endif
