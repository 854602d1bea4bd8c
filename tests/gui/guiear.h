#ifndef X_TEST_GUIEAR_H
#define X_TEST_GUIEAR_H
//------------------------------------------------------------------------------
//  What the GUI tests share: a widget that keeps every GUI event it hears
//  (a test derives its own class from it to register it under a name of
//  its own), and a check of a rectangle's four edges.
//------------------------------------------------------------------------------
#include "gui/xguievent.h"
#include "gui/xguiwidget.h"
#include <utility>
#include <vector>

class GuiEar : public xGuiWidget {
public:
    void OnEvent(const xGuiEvent& e) override { events.push_back({e.GetWidget(), e.GetType()}); }
    // How often a widget posted an event of the type.
    int Count(xGuiWidget* w, int type) const
    {
        int n = 0;
        for (auto& e : events) n += (e.first == w && e.second == type) ? 1 : 0;
        return n;
    }
    // A widget's events from the type on, in order.
    std::vector<int> Types(xGuiWidget* w, int from) const
    {
        std::vector<int> t;
        for (auto& e : events) {
            if (e.first == w && e.second >= from) t.push_back(e.second);
        }
        return t;
    }
    std::vector<std::pair<xGuiWidget*, int>> events;
};

#define EXPECT_RECT(l, t, r, b, rect)                    \
    do {                                                 \
        const xGuiRect rc_ = (rect);                     \
        EXPECT_NEAR((l), rc_.left, 1e-5f) << "left";     \
        EXPECT_NEAR((t), rc_.top, 1e-5f) << "top";       \
        EXPECT_NEAR((r), rc_.right, 1e-5f) << "right";   \
        EXPECT_NEAR((b), rc_.bottom, 1e-5f) << "bottom"; \
    } while (0)

#endif
