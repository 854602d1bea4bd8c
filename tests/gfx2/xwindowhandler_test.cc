//------------------------------------------------------------------------------
//  The window's events: keys, text, mouse, the full-screen toggle and the
//  close request, injected into the window system's queue.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include <SDL2/SDL_keycode.h>

TEST(WindowKeys, KeySymbolsGiveTheEngineKeyCodes)
{
    struct {
        int sym;
        int code;
    } table[] = {
        {SDLK_BACKSPACE, 4}, {SDLK_TAB, 5},        {SDLK_RETURN, 6},      {SDLK_KP_ENTER, 6},    {SDLK_LSHIFT, 7},
        {SDLK_RSHIFT, 7},    {SDLK_RCTRL, 8},      {SDLK_LALT, 9},        {SDLK_PAUSE, 10},      {SDLK_CAPSLOCK, 11},
        {SDLK_ESCAPE, 12},   {SDLK_SPACE, 13},     {SDLK_PAGEUP, 14},     {SDLK_PAGEDOWN, 15},   {SDLK_END, 16},
        {SDLK_HOME, 17},     {SDLK_LEFT, 18},      {SDLK_UP, 19},         {SDLK_RIGHT, 20},      {SDLK_DOWN, 21},
        {SDLK_SELECT, 22},   {SDLK_EXECUTE, 24},   {SDLK_PRINTSCREEN, 25}, {SDLK_INSERT, 26},    {SDLK_DELETE, 27},
        {SDLK_HELP, 28},     {SDLK_1, 29},         {SDLK_9, 37},          {SDLK_0, 38},          {SDLK_a, 39},
        {SDLK_m, 51},        {SDLK_z, 64},         {SDLK_LGUI, 65},       {SDLK_RGUI, 66},       {SDLK_APPLICATION, 67},
        {SDLK_KP_0, 68},     {SDLK_KP_1, 69},      {SDLK_KP_9, 77},       {SDLK_KP_MULTIPLY, 78}, {SDLK_KP_PLUS, 79},
        {SDLK_SEPARATOR, 80}, {SDLK_KP_MINUS, 81}, {SDLK_KP_PERIOD, 82},  {SDLK_KP_DIVIDE, 83},  {SDLK_F1, 84},
        {SDLK_F12, 95},      {SDLK_F13, 96},       {SDLK_F24, 107},       {SDLK_NUMLOCKCLEAR, 108}, {SDLK_SCROLLLOCK, 109},
        // Keys without a name give 0; so do layout letters beyond a..z.
        {SDLK_AUDIOPLAY, 0}, {0xE4, 0},            {SDLK_SLASH, 0},
        // The main keyboard's "+" (also where it is the shifted "=") and
        // "-" are the keypad's.
        {SDLK_PLUS, 79},     {SDLK_EQUALS, 79},    {SDLK_MINUS, 81},
    };
    for (const auto& k : table) EXPECT_EQ(k.code, xOsTranslateKey(k.sym)) << std::hex << k.sym;
}

TEST_F(GlTest, KeysAndTextBecomeInputEvents)
{
    Open();
    xOsInjectKey(WindowId(), SDLK_a, true, false);
    xOsInjectKey(WindowId(), SDLK_a, false, false);
    // Alt arrives as an ordinary key.
    xOsInjectKey(WindowId(), SDLK_LALT, true, true);
    xOsInjectText(WindowId(), "\xC3\xA4");
    // Euro sign (0x80), a character the code page lacks, and a control.
    xOsInjectText(WindowId(), "\xE2\x82\xAC\xE4\xB8\xAD\x01z");
    std::vector<SeenEvent> ev = Pump();
    struct {
        int type;
        int code;
    } expected[] = {{1, 39}, {2, 39}, {1, 9}, {3, 0xE4}, {3, 0x80}, {3, 'z'}};
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), ev.size());
    for (size_t i = 0; i < ev.size(); i++) {
        EXPECT_EQ(expected[i].type, ev[i].type) << i;
        EXPECT_EQ(expected[i].code, ev[i].code) << i;
        EXPECT_EQ(0x10000, ev[i].deviceId) << i;
    }
}

TEST_F(GlTest, MousePositionsMapBackThroughThePresentScaling)
{
    Open();
    xOsWindow& window = gfx->GetWindowHandler().GetWindow();
    // A window of twice the display size.
    window.ShowWindowed(0, 0, 1600, 1200, false);
    xOsInjectMouseMove(WindowId(), 800, 600);
    xOsInjectButton(WindowId(), 1, true, 1598, 0);
    xOsInjectButton(WindowId(), 1, false, 1598, 0);
    std::vector<SeenEvent> ev = Pump();
    ASSERT_EQ(3u, ev.size());
    EXPECT_EQ(4, ev[0].type);
    EXPECT_EQ(0x20000, ev[0].deviceId);
    EXPECT_EQ(400, ev[0].absX);
    EXPECT_EQ(300, ev[0].absY);
    EXPECT_FLOAT_EQ(0.5f, ev[0].relX);
    EXPECT_FLOAT_EQ(0.5f, ev[0].relY);
    EXPECT_FLOAT_EQ(0.5f, input->GetMousePos().x);
    EXPECT_FLOAT_EQ(0.5f, input->GetMousePos().y);
    EXPECT_EQ(6, ev[1].type);
    EXPECT_EQ(7, ev[2].type);
    EXPECT_EQ(1, ev[1].code);
    EXPECT_EQ(799, ev[1].absX);
    EXPECT_EQ(0, ev[1].absY);

    // A wide window: bars left and right; positions on the bars clamp to
    // the display's edge.
    window.ShowWindowed(0, 0, 1000, 600, false);
    xOsInjectMouseMove(WindowId(), 50, 10);
    xOsInjectMouseMove(WindowId(), 500, 300);
    xOsInjectMouseMove(WindowId(), 999, 599);
    ev = Pump();
    ASSERT_EQ(3u, ev.size());
    EXPECT_EQ(0, ev[0].absX);
    EXPECT_EQ(400, ev[1].absX);
    EXPECT_EQ(300, ev[1].absY);
    EXPECT_EQ(799, ev[2].absX);
    EXPECT_EQ(599, ev[2].absY);
    // The last move of the frame is the mouse position.
    EXPECT_FLOAT_EQ(799.0f / 800.0f, input->GetMousePos().x);
}

TEST_F(GlTest, AltReturnTogglesFullscreenAndReloadsDeviceResources)
{
    CountingResource* r = static_cast<CountingResource*>(rs->NewResource("countingresource", "probe", xResource::Mesh));
    ASSERT_TRUE(r->Load());
    Open();
    const uint32_t id = WindowId();
    for (int round = 1; round <= 2; round++) {
        xOsInjectKey(id, SDLK_LALT, true, true);
        xOsInjectKey(id, SDLK_RETURN, true, true);
        xOsInjectKey(id, SDLK_RETURN, false, true);
        xOsInjectKey(id, SDLK_LALT, false, false);
        std::vector<SeenEvent> ev = Pump();
        // Only the Alt key is seen; the Return is consumed.
        ASSERT_EQ(2u, ev.size());
        EXPECT_EQ(9, ev[0].code);
        EXPECT_EQ(9, ev[1].code);
        EXPECT_EQ(round == 1 ? xDisplayMode2::Fullscreen : xDisplayMode2::Windowed, gfx->GetDisplayMode().GetType());
        EXPECT_TRUE(gfx->IsDisplayOpen());
        EXPECT_EQ(round, r->unloads);
        EXPECT_EQ(round + 1, r->loads);
        EXPECT_TRUE(r->IsValid());
        EXPECT_EQ(id, WindowId());
    }
    // A Return without Alt is an ordinary key.
    xOsInjectKey(id, SDLK_RETURN, true, false);
    std::vector<SeenEvent> ev = Pump();
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(6, ev[0].code);
    r->Release();
}

TEST_F(GlTest, ACloseRequestEndsTheMainLoopForGood)
{
    Open();
    EXPECT_TRUE(gfx->Trigger());
    xOsInjectClose(WindowId());
    EXPECT_FALSE(gfx->Trigger());
    EXPECT_FALSE(gfx->Trigger());
    EXPECT_TRUE(gfx->GetWindowHandler().IsQuitRequested());
}

TEST_F(GlTest, UserMinimisingIsRecordedOnlyForAShownWindow)
{
    // Without a device the window is hidden and stays in its minimised
    // state whatever the window system says.
    xOsInjectWindowEvent(WindowId(), xOsWindowEvent::Restored);
    Pump();
    EXPECT_TRUE(gfx->GetWindowHandler().IsWindowMinimized());
    Open();
    xOsInjectWindowEvent(WindowId(), xOsWindowEvent::Minimized);
    Pump();
    EXPECT_TRUE(gfx->GetWindowHandler().IsWindowMinimized());
    // Closing and opening again works from the user's minimised window.
    gfx->CloseDisplay();
    ASSERT_TRUE(gfx->OpenDisplay());
    EXPECT_FALSE(gfx->GetWindowHandler().IsWindowMinimized());
}
