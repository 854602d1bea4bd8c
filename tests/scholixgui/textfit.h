#ifndef X_TEST_TEXTFIT_H
#define X_TEST_TEXTFIT_H
//------------------------------------------------------------------------------
//  Where the company name lands in a drawn frame: the texts a window drew
//  (the GUI server's text log), and checks that the name's glyph boxes lie
//  inside their widgets and cross no other text of the window.
//------------------------------------------------------------------------------
#include "gfx2/xgfxserver2.h"
#include "gui/xguiserver.h"
#include "gui/xguiwidget.h"
#include "kernel/xkernelserver.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace xtest {

// The names a player can give a company: full length in the widest glyph
// the field takes, full length with blanks and an umlaut, and a short one.
inline std::vector<std::string> CompanyNames()
{
    return {std::string(23, '@'), "WALDMEISTER UND M\xd6WE AG", "Mia"};
}

// The texts below `window` drawn by the frame that `frame` runs.
inline std::vector<xGuiServer::DrawnText> DrawnTexts(xGuiWidget* window, const std::function<bool()>& frame)
{
    xGuiServer* gui = xGuiServer::Instance();
    gui->SetTextLog(true, false);
    const bool ran = frame();
    gui->SetTextLog(false, false);
    std::vector<xGuiServer::DrawnText> mine;
    if (!ran) return mine;
    const std::string prefix = std::string(window->GetFullName().Get()) + "/";
    const xDisplayMode2& mode = xGfxServer2::Instance()->GetDisplayMode();
    const float px = 2.5f / (float)mode.GetWidth(), py = 2.5f / (float)mode.GetHeight();
    for (const xGuiServer::DrawnText& t : gui->GetTextLog()) {
        const std::string w = t.widget.Get() ? t.widget.Get() : "";
        const std::string text = t.text.Get() ? t.text.Get() : "";
        if (0 != w.compare(0, prefix.size(), prefix)) continue;
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        // An outlined text is drawn as copies a pixel apart round the text
        // itself, which comes last: it counts once, where the text stands.
        mine.erase(std::remove_if(mine.begin(), mine.end(),
                                  [&](const xGuiServer::DrawnText& m) {
                                      return w == m.widget.Get() && text == m.text.Get() &&
                                             std::fabs(m.extent.left - t.extent.left) < px &&
                                             std::fabs(m.extent.top - t.extent.top) < py;
                                  }),
                   mine.end());
        mine.push_back(t);
    }
    return mine;
}

// The name shows in the texts (whole in one of them, or, where `mayShorten`,
// its head in one that ends in "..."); every text that holds
// a piece of it lies inside its widget and crosses no other text. A
// pixel's slack, as the glyph boxes are measured on whole pixels.
inline ::testing::AssertionResult NameFits(const std::vector<xGuiServer::DrawnText>& texts, const std::string& name,
                                            bool mayShorten)
{
    const xDisplayMode2& mode = xGfxServer2::Instance()->GetDisplayMode();
    const float px = 1.0f / (float)mode.GetWidth();
    const float py = 1.0f / (float)mode.GetHeight();
    const std::string head = name.substr(0, std::min<size_t>(name.size(), 5));
    bool whole = false;
    int pieces = 0;
    for (size_t i = 0; i < texts.size(); i++) {
        const xGuiServer::DrawnText& t = texts[i];
        const std::string text = t.text.Get();
        if (text.find(head) == std::string::npos) continue;
        pieces++;
        if (text.find(name) != std::string::npos) whole = true;
        if (mayShorten && text.size() > 3 && 0 == text.compare(text.size() - 3, 3, "...")) {
            // Shortened: a head of the name and the dots, nothing cut.
            const size_t at = text.find(head);
            const std::string shown = text.substr(at, text.size() - 3 - at);
            if (0 != name.compare(0, shown.size(), shown)) {
                return ::testing::AssertionFailure() << "\"" << text << "\" shows no head of \"" << name << "\"";
            }
            whole = true;
        }
        xRoot* o = xKernelServer::Instance()->Lookup(t.widget.Get());
        if (!o || !o->IsA("xguiwidget")) return ::testing::AssertionFailure() << "no widget " << t.widget.Get();
        const xGuiRect r = static_cast<xGuiWidget*>(o)->GetScreenSpaceRect();
        const xGuiRect& x = t.extent;
        if (x.left < r.left - px || x.right > r.right + px || x.top < r.top - py || x.bottom > r.bottom + py) {
            return ::testing::AssertionFailure()
                   << "\"" << text << "\" (" << x.left * mode.GetWidth() << " " << x.top * mode.GetHeight() << " "
                   << x.right * mode.GetWidth() << " " << x.bottom * mode.GetHeight() << ") leaves "
                   << t.widget.Get() << " (" << r.left * mode.GetWidth() << " " << r.top * mode.GetHeight() << " "
                   << r.right * mode.GetWidth() << " " << r.bottom * mode.GetHeight() << ")";
        }
        for (size_t j = 0; j < texts.size(); j++) {
            if (j == i) continue;
            const xGuiRect& y = texts[j].extent;
            const float w = std::min(x.right, y.right) - std::max(x.left, y.left);
            const float h = std::min(x.bottom, y.bottom) - std::max(x.top, y.top);
            if (w > 2.0f * px && h > 3.0f * py) {
                return ::testing::AssertionFailure() << "\"" << text << "\" overlaps \"" << texts[j].text.Get() << "\"";
            }
        }
    }
    if (0 == pieces) return ::testing::AssertionFailure() << "\"" << name << "\" is not drawn";
    if (!whole) return ::testing::AssertionFailure() << "\"" << name << "\" is drawn in parts and never whole";
    return ::testing::AssertionSuccess();
}

} // namespace xtest

#endif
