//------------------------------------------------------------------------------
//  xInputServer: the named input states and their per-frame update.
//------------------------------------------------------------------------------
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"

// Keeps slider sums within 0 to 1, so two additions of 0.7 give 1 rather than 1.4.
static float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

xInputState* xInputServer::FindState(const char* name)
{
    x_assert(name);
    return static_cast<xInputState*>(this->stateList.Find(name));
}

// A new state is added to the list with no reference counted here; BindState is what adds the
// reference. The tree object is made only while refStates is valid.
xInputState* xInputServer::AcquireState(const char* name)
{
    xInputState* s = this->FindState(name);
    if (!s) {
        s = new xInputState(name);
        this->stateList.AddTail(s);
        // The object only shows the state in the tree; it outlives it.
        if (this->refStates.isvalid()) {
            xKernelServer* ks = xKernelServer::Instance();
            ks->PushCwd(this->refStates.Get());
            ks->New("xroot", name);
            ks->PopCwd();
        }
    }
    return s;
}

// The last release unlinks and deletes the state; its object in the tree is left in place.
void xInputServer::ReleaseState(xInputState* s)
{
    x_assert(s->refCount > 0);
    if (0 == --s->refCount) {
        s->Remove();
        delete s;
    }
}

// An unknown state name reads as not pressed and its slider as 0, so asking about a state that no
// map names never fails.
bool xInputServer::GetButton(const char* stateName)
{
    x_assert(stateName);
    xInputState* s = this->FindState(stateName);
    return s && s->button;
}

float xInputServer::GetSlider(const char* stateName)
{
    x_assert(stateName);
    xInputState* s = this->FindState(stateName);
    return s ? s->slider : 0.0f;
}

// A held mapping gets a pending release. Its next EndFrame then clears Pressed and Long and sets
// Up, so the state it drives sees the button go up.
void xInputServer::ResetMappings()
{
    for (xHashNode* n = this->mappingList.GetHead(); n; n = n->GetSucc()) {
        auto* m = static_cast<xInputMapping*>(n);
        if (m->flags & xInputMapping::Pressed) m->pending |= xInputMapping::ReleasePending;
        m->slider = 0.0f;
    }
    // The releases of the keys held now may never come (the window lost
    // them): none counts as held, and none waits to be dropped.
    this->held.clear();
    this->forgotten.clear();
}

// The bound state's button and slider are cleared here and rebuilt in AccumulateStates, so
// mappings sharing a state all add into the same fresh values. Only Pressed and Long carry over
// into the new frame; the one-frame marks are cleared.
void xInputMapping::BeginFrame(double t)
{
    this->curTime = t;
    this->state_valid = false;
    if (this->is) {
        this->is->button = false;
        this->is->slider = 0.0f;
    }
    this->flags &= (Pressed | Long);
    // Example: with longTime 1.0 and a press at 2.0, the frame at 3.1 sets both LongDown and Long.
    // Later frames keep Long, and the Long test stops LongDown from being set again.
    if ((this->flags & Pressed) && (t - this->downTime > this->longTime)) {
        if (!(this->flags & Long)) this->flags |= LongDown;
        this->flags |= Long;
    }
}

// Only unconsumed events matching the template count; the last axis or mouse move of the frame
// sets the slider.
void xInputMapping::TakeEvents()
{
    for (xInputEvent* e = this->server->FirstMatchingEvent(this->tmpl); e;
         e = this->server->NextMatchingEvent(this->tmpl, e)) {
        if (e->flags & xInputEvent::Consumed) continue;
        switch (e->type) {
        case xInputEvent::KeyDown:
        case xInputEvent::ButtonDown: this->pending |= PressPending; break;
        case xInputEvent::KeyUp:
        case xInputEvent::ButtonUp: this->pending |= ReleasePending; break;
        case xInputEvent::MouseMove:
        case xInputEvent::AxisMove: this->slider = e->axisValue; break;
        default: break;
        }
    }
}

// A press and a release in the same frame leave both Down and Up set with Pressed cleared, because
// the release is applied after the press.
void xInputMapping::EndFrame()
{
    if ((this->pending & PressPending) && !(this->flags & Pressed)) {
        this->flags |= Pressed | Down;
        // Example: with doubleTime 0.5, a press at 10.3 after one at 10.0 gives a gap of 0.3 and
        // sets Double.
        if (this->curTime - this->downTime < this->doubleTime) this->flags |= Double;
        this->downTime = this->curTime;
    }
    if (this->pending & ReleasePending) {
        this->flags &= ~(Pressed | Long);
        this->flags |= Up;
    }
    this->pending &= ~(PressPending | ReleasePending);
    this->state_valid = true;
}

void xInputServer::UpdateMappings()
{
    xHashNode* n;
    for (n = this->mappingList.GetHead(); n; n = n->GetSucc()) static_cast<xInputMapping*>(n)->BeginFrame(this->curTime);
    for (n = this->mappingList.GetHead(); n; n = n->GetSucc()) static_cast<xInputMapping*>(n)->TakeEvents();
    for (n = this->mappingList.GetHead(); n; n = n->GetSucc()) static_cast<xInputMapping*>(n)->EndFrame();
}

void xInputServer::AccumulateStates()
{
    x_assert(this->act_script == 0);
    for (xHashNode* n = this->mappingList.GetHead(); n; n = n->GetSucc()) {
        auto* m = static_cast<xInputMapping*>(n);
        x_assert(m->state_valid);
        bool fires = m->Fires();
        if (m->hasScript) {
            // More than a frame's worth of commands are dropped quietly.
            if (fires && this->act_script < MaxScriptCommands) this->scriptQueue[this->act_script++] = m->script;
        } else if (m->is) {
            if (fires) {
                m->is->button = true;
                m->is->slider = Clamp01(m->is->slider + 1.0f);
            }
            m->is->slider = Clamp01(m->is->slider + m->slider);
        }
    }
}

// Commands run through the script server in queue order, and their results are discarded.
void xInputServer::RunScriptCommands()
{
    int count = this->act_script;
    if (0 == count) return;
    xScriptServer* script = this->refScript.Get();
    // A command may end a definition or trigger again; the queue is
    // emptied before they run.
    xString commands[MaxScriptCommands];
    for (int i = 0; i < count; i++) {
        commands[i] = this->scriptQueue[i];
        this->scriptQueue[i].Clear();
    }
    this->act_script = 0;
    xString result;
    for (int i = 0; i < count; i++) script->Run(commands[i].Get(), result);
}
