//------------------------------------------------------------------------------
//  xTabComplete
//------------------------------------------------------------------------------
#include "util/xtabcomplete.h"
#include <cstring>

void xTabComplete::Reset(const char* p)
{
    // A null prefix counts as empty, and every candidate matches an empty prefix. The candidate
    // list and the cycling position start over.
    this->prefix = p ? p : "";
    this->candidates.Clear();
    this->nextIndex = 0;
}

void xTabComplete::AddCandidate(const xString& name)
{
    x_assert2(!name.IsEmpty(), "!str.IsEmpty()");
    this->candidates.Append(name);
}

bool xTabComplete::Matches(int i) const
{
    const xString& c = this->candidates[i];
    const int k = this->prefix.Length();
    // A candidate matches when its first k characters equal the prefix.
    return (c.Length() >= k) && (0 == strncmp(c.Get(), this->prefix.Get(), k));
}

xString xTabComplete::GetNextMatch()
{
    const int n = this->candidates.Size();
    // The search runs from nextIndex to the end, then wraps to the start, so repeated calls cycle
    // through the matches. With "ab", "ac", "b" and prefix "a", calls return "ab", "ac", "ab".
    // With no match the prefix comes back unchanged.
    for (int i = this->nextIndex; i < n; i++) {
        if (this->Matches(i)) {
            this->nextIndex = i + 1;
            return this->candidates[i];
        }
    }
    for (int i = 0; (i < this->nextIndex) && (i < n); i++) {
        if (this->Matches(i)) {
            this->nextIndex = i + 1;
            return this->candidates[i];
        }
    }
    return this->prefix;
}
