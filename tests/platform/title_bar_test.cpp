// The buttons a dialog's title bar asks the window manager for: a modal dialog a close box
// only, the resizable physics windows minimize and maximize too, a template without a
// caption no title bar at all. (Message boxes are checked on a real window manager by the
// end-to-end test.)
#include <QWidget>

#include <string>

#include "platform/user/user_internal.h"
#include "resources/gravity_resources.h"
#include "tests/platform/gdi_fixture.h"

namespace {

INT_PTR Quiet(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

class TitleBar : public GdiTest {
  protected:
    void TearDown() override {
        TestResetPlatform();
        ClearResources();
    }
};

TEST_F(TitleBar, EachTemplateAsksForTheButtonsOfItsStyle) {
    RegisterGravityDialogs();
    struct Case {
        int number;
        const char* name;
        bool title;
        bool minimizeAndMaximize;
    };
    // The mass maker's template has no caption.
    const Case cases[] = {{MASS_MAKER_DIALOG, "mass maker", false, false},
                          {CONSTANTS_DIALOG, "constants", true, false},
                          {MERGE_LOG_DIALOG, "merge log", true, true},
                          {ENERGY_PLOT_DIALOG, "energy plot", true, true}};
    for (const Case& c : cases) {
        HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(c.number), nullptr, Quiet, 0);
        PlatWindow* d = LiveWindow(dialog);
        ASSERT_NE(d, nullptr) << c.name;
        const Qt::WindowFlags flags = d->widget->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), !c.title) << c.name;
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.title) << c.name;
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimizeAndMaximize) << c.name;
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.minimizeAndMaximize) << c.name;
        DestroyWindow(dialog);
    }
}

TEST_F(TitleBar, ACaptionWithoutSystemMenuHasNoCloseBoxAndNoCaptionNoTitle) {
    struct Case {
        DWORD style;
        bool title, close;
    };
    const Case cases[] = {{WS_POPUP | WS_CAPTION | DS_MODALFRAME, true, false},
                          {WS_POPUP | DS_SETFONT, false, false}};
    for (const Case& c : cases) {
        DialogTemplateData t;
        t.style = c.style;
        t.cx = 100, t.cy = 50;
        t.caption = "box";
        RegisterDialogResource(ResourceKey::Number(9001), t);
        HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(9001), nullptr, Quiet, 0);
        PlatWindow* d = LiveWindow(dialog);
        ASSERT_NE(d, nullptr);
        const Qt::WindowFlags flags = d->widget->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), !c.title) << c.style;
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close) << c.style;
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << c.style;
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << c.style;
        DestroyWindow(dialog);
    }
}

} // namespace
