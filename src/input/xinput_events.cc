//------------------------------------------------------------------------------
//  xInputServer: the event list, parsing event texts and matching events.
//------------------------------------------------------------------------------
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xenv.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

// The event starts unlinked; LinkEvent puts it in the list and ReleaseEvent deletes it.
xInputEvent* xInputServer::NewEvent()
{
    return new xInputEvent;
}

void xInputServer::LinkEvent(xInputEvent* e)
{
    x_assert(e);
    // An event may be in the list only once.
    x_assert(!e->IsLinked());
    this->eventList.AddTail(e->GetNode());
}

void xInputServer::LeaveList(xInputEvent* e)
{
    // When the mark itself leaves, it moves back to the event before it, so the events after the
    // mark stay the same set.
    if (this->discarding && e == this->discardMark) {
        this->discardMark = xInputEvent::FromNode(e->GetNode()->GetPred());
    }
    e->GetNode()->Remove();
}

void xInputServer::UnlinkEvent(xInputEvent* e)
{
    x_assert(e);
    x_assert(e->IsLinked());
    this->LeaveList(e);
}

void xInputServer::ReleaseEvent(xInputEvent* e)
{
    x_assert(e);
    // Linked or not, the event is deleted; a linked one leaves the list first, through the same
    // mark update.
    if (e->IsLinked()) this->LeaveList(e);
    delete e;
}

xInputEvent* xInputServer::FirstEvent()
{
    return xInputEvent::FromNode(this->eventList.GetHead());
}

xInputEvent* xInputServer::NextEvent(xInputEvent* e)
{
    x_assert(e);
    return xInputEvent::FromNode(e->GetNode()->GetSucc());
}

void xInputServer::FlushEvents()
{
    xNode* n;
    while ((n = this->eventList.RemHead())) delete xInputEvent::FromNode(n);
    this->discardMark = nullptr;
}

bool xInputServer::IsPress(const xInputEvent* e)
{
    return xInputEvent::KeyDown == e->type || xInputEvent::ButtonDown == e->type;
}

bool xInputServer::IsRelease(const xInputEvent* e)
{
    return xInputEvent::KeyUp == e->type || xInputEvent::ButtonUp == e->type;
}

// Linear search; the vectors hold only keys pressed or forgotten at the moment.
bool xInputServer::Holds(const std::vector<KeyId>& keys, const KeyId& k)
{
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

void xInputServer::Forget(std::vector<KeyId>& keys, const KeyId& k)
{
    const auto at = std::find(keys.begin(), keys.end(), k);
    if (at != keys.end()) keys.erase(at);
}

void xInputServer::FilterEvents()
{
    // The successor is taken before e may be deleted.
    for (xInputEvent* e = this->FirstEvent(); e;) {
        xInputEvent* next = this->NextEvent(e);
        const KeyId k(e->deviceId, e->code);
        if (IsPress(e) || IsRelease(e)) {
            // A forgotten key loses its presses and its release, and the release ends the
            // forgetting: a key held at BeginDiscard has its later release removed, and its next
            // press passes.
            if (Holds(this->forgotten, k)) {
                if (IsRelease(e)) Forget(this->forgotten, k);
                this->ReleaseEvent(e);
            } else if (IsPress(e)) {
                // Repeated presses of a held key add it only once.
                if (!Holds(this->held, k)) this->held.push_back(k);
            } else {
                Forget(this->held, k);
            }
        }
        e = next;
    }
}

void xInputServer::LetGo(const KeyId& k)
{
    // Only mappings whose template is a key or button event on the same device and code are let
    // go.
    for (xHashNode* n = this->mappingList.GetHead(); n; n = n->GetSucc()) {
        auto* m = static_cast<xInputMapping*>(n);
        const int type = m->tmpl->type;
        const bool keyOrButton = xInputEvent::KeyDown == type || xInputEvent::KeyUp == type ||
                                 xInputEvent::ButtonDown == type || xInputEvent::ButtonUp == type;
        if (keyOrButton && m->tmpl->deviceId == k.first && m->tmpl->code == k.second) m->LetGo();
    }
}

void xInputServer::BeginDiscard()
{
    // A second BeginDiscard while one runs changes nothing.
    if (this->discarding) return;
    this->discarding = true;
    // The mark is the last event before the discard; every event added after it belongs to the
    // discard.
    this->discardMark = xInputEvent::FromNode(this->eventList.GetTail());
    this->discardedStates.clear();
    // What is held now was pressed for what the discard ends (the game
    // being replaced): what comes after never saw the press, so it must
    // not see the key held, nor its release.
    for (const KeyId& k : this->held) {
        this->LetGo(k);
        if (!Holds(this->forgotten, k)) this->forgotten.push_back(k);
    }
    this->held.clear();
}

void xInputServer::TakeDiscarded()
{
    // With no mark the discard began on an empty list, so every event is taken.
    xInputEvent* e = this->discardMark ? this->NextEvent(this->discardMark) : this->FirstEvent();
    xInputEvent* lastMove = nullptr;
    while (e) {
        xInputEvent* next = this->NextEvent(e);
        const KeyId k(e->deviceId, e->code);
        if (IsPress(e)) {
            // A repeat of a key forgotten already is no new press.
            if (!Holds(this->held, k) && !Holds(this->forgotten, k)) {
                this->forgotten.push_back(k);
                for (xHashNode* n = this->mappingList.GetHead(); n; n = n->GetSucc()) {
                    auto* m = static_cast<xInputMapping*>(n);
                    if (!m->is || !EventMatches(m->tmpl, e) || !(m->modMask & ~xInputMapping::Up)) continue;
                    if (!this->WasDiscarded(m->is->GetName())) this->discardedStates.emplace_back(m->is->GetName());
                }
            }
        } else if (IsRelease(e)) {
            // The release of a forgotten key only ends the forgetting; the release of a key still
            // held is let go through its mappings.
            if (Holds(this->forgotten, k)) {
                Forget(this->forgotten, k);
            } else if (Holds(this->held, k)) {
                Forget(this->held, k);
                this->LetGo(k);
            }
        } else if (xInputEvent::Mouse == e->deviceId && xInputEvent::MouseMove == e->type) {
            if (lastMove) this->ReleaseEvent(lastMove);
            lastMove = e;
            e = next;
            continue;
        }
        // Every other event of the discard is deleted.
        this->ReleaseEvent(e);
        e = next;
    }
    // What stays is handed on like any event: the next take starts after it.
    this->discardMark = xInputEvent::FromNode(this->eventList.GetTail());
}

void xInputServer::EndDiscard()
{
    if (!this->discarding) return;
    this->TakeDiscarded();
    // The recorded state names stay, so WasDiscarded still answers after the discard ends.
    this->discarding = false;
    this->discardMark = nullptr;
}

bool xInputServer::WasDiscarded(const char* stateName) const
{
    x_assert(stateName);
    // Linear search by state name.
    return std::find(this->discardedStates.begin(), this->discardedStates.end(), stateName) !=
           this->discardedStates.end();
}

int xInputServer::ReadChannelValue(const char* value, const char* key)
{
    x_assert(value && key);
    char buf[128];
    // The copy is cut to 127 characters, and strtok_r may write into it.
    snprintf(buf, sizeof(buf), "%s", value);
    const char* seps = " \t=";
    char* save = nullptr;
    // Tokens are split at spaces, tabs and '='; the key must match a whole token and the next
    // token is its number: for "devid=2 type=3" and the key "type" the result is 3, and for a
    // missing key it is 0.
    for (char* tok = strtok_r(buf, seps, &save); tok; tok = strtok_r(nullptr, seps, &save)) {
        if (0 != strcmp(tok, key)) continue;
        const char* num = strtok_r(nullptr, seps, &save);
        if (!num) return 0;
        // Only the leading digits count.
        int v = 0;
        // "65x" gives 65, and a leading '-' gives 0.
        for (; *num >= '0' && *num <= '9'; num++) v = v * 10 + (*num - '0');
        return v;
    }
    return 0;
}

bool xInputServer::ParseEvent(const char* text, xInputEvent* tmpl)
{
    x_assert(text && tmpl);
    char buf[128];
    // Texts longer than 127 characters are cut before parsing.
    snprintf(buf, sizeof(buf), "%s", text);
    char* colon = strchr(buf, ':');
    if (!colon) {
        x_printf("':' expected in input event '%s'\n", text);
        return false;
    }
    *colon = 0;
    xKernelServer* ks = xKernelServer::Instance();
    // A missing input server, device list or device fails without a message.
    xRoot* devs = this->refInput.isvalid() ? this->refInput->Find("devs") : nullptr;
    if (!devs) return false;
    xRoot* dev = devs->Find(buf);
    if (!dev) return false;
    // The device is the current directory only around the channel lookup, and it is restored
    // before any return.
    ks->PushCwd(dev);
    xRoot* channels = dev->Find("channels");
    xRoot* channel = channels ? channels->Find(colon + 1) : nullptr;
    ks->PopCwd();
    if (!channel || !channel->IsA("xenv")) return false;
    xEnv* env = static_cast<xEnv*>(channel);
    if (xArg::String != env->GetType()) return false;
    const char* value = env->GetS();
    tmpl->deviceId = ReadChannelValue(value, "devid");
    tmpl->type = ReadChannelValue(value, "type");
    // The code comes from the field that fits the type; other types get code 0.
    switch (tmpl->type) {
    case xInputEvent::KeyDown:
    case xInputEvent::KeyUp: tmpl->code = ReadChannelValue(value, "key"); break;
    case xInputEvent::AxisMove: tmpl->code = ReadChannelValue(value, "axis"); break;
    case xInputEvent::ButtonDown:
    case xInputEvent::ButtonUp: tmpl->code = ReadChannelValue(value, "btn"); break;
    default: tmpl->code = 0; break;
    }
    return true;
}

bool xInputServer::EventMatches(const xInputEvent* tmpl, const xInputEvent* e)
{
    x_assert(tmpl && e);
    // The device ids must match; a key or button template matches both its down and up events, so
    // a mapping made from either channel sees both.
    if (tmpl->deviceId != e->deviceId) return false;
    switch (tmpl->type) {
    case xInputEvent::KeyDown:
    case xInputEvent::KeyUp:
        return (xInputEvent::KeyDown == e->type || xInputEvent::KeyUp == e->type) && tmpl->code == e->code;
    case xInputEvent::Char: return xInputEvent::Char == e->type && tmpl->code == e->code;
    // Mouse moves match on the device alone, whatever their code.
    case xInputEvent::MouseMove: return xInputEvent::MouseMove == e->type;
    case xInputEvent::AxisMove: return xInputEvent::AxisMove == e->type && tmpl->code == e->code;
    case xInputEvent::ButtonDown:
    case xInputEvent::ButtonUp:
        return (xInputEvent::ButtonDown == e->type || xInputEvent::ButtonUp == e->type) && tmpl->code == e->code;
    default: return false;
    }
}

// FirstMatchingEvent scans from the head of the list; NextMatchingEvent goes on from just after e,
// so a loop over the two visits each match once.
xInputEvent* xInputServer::FirstMatchingEvent(const xInputEvent* tmpl)
{
    xInputEvent* e = this->FirstEvent();
    while (e && !EventMatches(tmpl, e)) e = this->NextEvent(e);
    return e;
}

xInputEvent* xInputServer::NextMatchingEvent(const xInputEvent* tmpl, xInputEvent* e)
{
    e = this->NextEvent(e);
    while (e && !EventMatches(tmpl, e)) e = this->NextEvent(e);
    return e;
}
