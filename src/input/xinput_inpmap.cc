//------------------------------------------------------------------------------
//  xInputServer: mapping definitions (BeginMap, Map, EndMap) and the
//  mapping's binding to a state or a script command.
//------------------------------------------------------------------------------
#include "input/xinputserver.h"
#include <cstdio>
#include <cstring>

// The mapping owns tmpl, which the destructor hands back to the server. longTime and doubleTime
// are taken from the server when the mapping is made, so later changes to the server's times leave
// existing mappings as they are.
xInputMapping::xInputMapping(const char* key, xInputServer* server, xInputEvent* tmpl, double longTime,
                             double doubleTime, int mask)
    : xHashNode(key), server(server), tmpl(tmpl), longTime(longTime), doubleTime(doubleTime), modMask(mask)
{
}

xInputMapping::~xInputMapping()
{
    // Releasing the state drops this mapping's reference, and the server deletes a state whose
    // count reaches zero, so the mapping must be destroyed while its server still exists.
    this->server->ReleaseEvent(this->tmpl);
    this->ReleaseState();
}

void xInputMapping::ReleaseState()
{
    if (this->is) {
        this->server->ReleaseState(this->is);
        this->is = nullptr;
    }
}

// A script binding replaces any state binding; the state reference is dropped so that a state used
// only here is freed.
void xInputMapping::BindScript(const char* command)
{
    this->script = command;
    this->hasScript = true;
    this->ReleaseState();
}

// Binding the state the mapping already holds returns early, so repeating a Map call with the same
// texts keeps one reference per mapping instead of adding another.
void xInputMapping::BindState(xInputState* state)
{
    this->script.Clear();
    this->hasScript = false;
    if (state == this->is) return;
    if (this->is) {
        // The old state must see the button go up, or it would stay held.
        if (this->flags & Pressed) this->pending |= ReleasePending;
        this->ReleaseState();
    }
    this->is = state;
    // AcquireState counts no reference; this increment is the one that ReleaseState later undoes.
    state->refCount++;
}

// Every mapping is marked obsolete here. Each Map call that names a mapping again clears its mark,
// and EndMap deletes those still marked, so a full set of Map calls between BeginMap and EndMap
// replaces the old set.
void xInputServer::BeginMap()
{
    x_assert(!this->in_begin_map);
    this->in_begin_map = true;
    for (xHashNode* n = this->mappingList.GetHead(); n; n = n->GetSucc()) {
        static_cast<xInputMapping*>(n)->pending |= xInputMapping::Obsolete;
    }
}

bool xInputServer::Map(const char* eventText, const char* stateText)
{
    x_assert(this->in_begin_map);
    x_assert(eventText && stateText);
    // The key holds both texts whole; texts too long for a key of 512 bytes
    // are refused instead of cut, so two long texts never share a key.
    if (strlen(eventText) + strlen(stateText) > 510) {
        x_printf("xInputServer::Map(): the event text and the state text are too long (more than 510 characters)\n");
        return false;
    }
    // The key is "<event>_<state>"; at the 510-character limit, the underscore and the terminating
    // zero bring it to exactly 512 bytes.
    xString key;
    key.Format("%s_%s", eventText, stateText);
    xInputMapping* m = this->FindMapping(key.Get());
    if (!m) {
        char buf[32];
        snprintf(buf, sizeof(buf), "%s", eventText);
        char* text = buf;
        // Tracing "pre&ev.long": the '&' and the '.' become zeros, ParseEvent gets "ev", and the
        // modifier "long" gives the mask 0x10. A text with neither sign is parsed whole, with mask
        // 0.
        char* amp = strchr(buf, '&');
        char* dot = strchr(buf, '.');
        if (amp) {
            *amp = 0;
            text = amp + 1;
        }
        const char* modifier = nullptr;
        if (dot) {
            *dot = 0;
            modifier = dot + 1;
        }
        xInputEvent* tmpl = this->NewEvent();
        // A text the server cannot parse creates no mapping, and the template goes back to the
        // server at once.
        if (!this->ParseEvent(text, tmpl)) {
            this->ReleaseEvent(tmpl);
            return false;
        }
        int mask = 0;
        if (modifier) {
            static const struct {
                const char* word;
                int mask;
            } words[] = {{"pressed", 0x01}, {"down", 0x02}, {"up", 0x04}, {"long", 0x10}, {"double", 0x20}, {"longdown", 0x08}};
            bool found = false;
            for (const auto& w : words) {
                if (0 == strcmp(w.word, modifier)) {
                    mask = w.mask;
                    found = true;
                    break;
                }
            }
            // An unknown modifier is only reported; the mask stays 0 and the mapping is still
            // created.
            if (!found) x_printf("xInputServer::Map(%s,%s): invalid modifier '%s'!\n", eventText, stateText, modifier);
        }
        m = new xInputMapping(key.Get(), this, tmpl, this->longPressedTime, this->doubleClickTime, mask);
        this->mappingList.AddTail(m);
    }
    static const char scriptPrefix[] = "script:";
    // "script:jump" binds the command "jump". Any other text names a state, which AcquireState
    // creates on first use.
    if (0 == strncmp(stateText, scriptPrefix, sizeof(scriptPrefix) - 1)) {
        m->BindScript(stateText + sizeof(scriptPrefix) - 1);
    } else {
        m->BindState(this->AcquireState(stateText));
    }
    // Clearing the mark after binding keeps an existing mapping alive through EndMap, even when
    // only its target changed.
    m->pending &= ~xInputMapping::Obsolete;
    return true;
}

void xInputServer::EndMap()
{
    x_assert(this->in_begin_map);
    this->in_begin_map = false;
    // The successor is read before the node can be deleted, since a deleted node can no longer be
    // asked for it.
    xHashNode* n = this->mappingList.GetHead();
    while (n) {
        xHashNode* next = n->GetSucc();
        auto* m = static_cast<xInputMapping*>(n);
        if (m->pending & xInputMapping::Obsolete) {
            m->Remove();
            delete m;
        }
        n = next;
    }
    // Checks that each remaining bound state is still the one the state list finds under its name;
    // a mismatch is reported as an error.
    for (n = this->mappingList.GetHead(); n; n = n->GetSucc()) {
        auto* m = static_cast<xInputMapping*>(n);
        if (m->is && m->is != this->FindState(m->is->GetName())) x_error("xInputServer::EndMap(): ALERT! ALERT! ALERT!\n");
    }
}

// Keys are the "<event>_<state>" strings that Map builds; an unknown key gives null.
xInputMapping* xInputServer::FindMapping(const char* key)
{
    x_assert(key);
    return static_cast<xInputMapping*>(this->mappingList.Find(key));
}
