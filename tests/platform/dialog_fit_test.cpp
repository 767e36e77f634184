// Template dialogs as shown: every label, option, button and group title whole in its box,
// every control inside the dialog's client area, for the program's two templates and for
// templates whose boxes are too small for their texts.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include <string>

#include "platform/user/user_internal.h"
#include "resources/gravity_resources.h"
#include "tests/platform/gdi_fixture.h"

namespace {

INT_PTR Quiet(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// A button's text as shown, without its access-letter marks.
QString Shown(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

// Where the control's style draws its text, and the text it draws there.
struct TextBox {
    QRect box;
    QString text;
};

TextBox TextBoxOf(const QWidget* w) {
    if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        // The title with one average character to spare at each end for the frame's corners.
        const int corner = QFontMetrics(w->font()).averageCharWidth();
        return {w->rect().adjusted(corner, 0, -corner, 0), group->title()};
    }
    if (auto* label = qobject_cast<const QLabel*>(w))
        return {label->contentsRect(), label->text()};
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool push = qobject_cast<const QPushButton*>(w) != nullptr;
        return {w->style()->subElementRect(push ? QStyle::SE_PushButtonContents
                                                : QStyle::SE_RadioButtonContents,
                                           &option, w),
                Shown(button->text())};
    }
    return {};
}

class DialogFit : public GdiTest {
  protected:
    void TearDown() override {
        TestResetPlatform();
        ClearResources();
    }
    static PlatWindow* Open(int number) {
        HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(number), nullptr, Quiet, 0);
        PlatWindow* d = LiveWindow(dialog);
        EXPECT_NE(d, nullptr) << number;
        return d;
    }
    // Every control lies in the client area and every text fits where it is drawn.
    static void ExpectEverythingFits(const PlatWindow* d, const std::string& name) {
        const QRect client = d->widget->rect();
        ASSERT_EQ(d->controls.size(), d->templ.controls.size()) << name;
        for (size_t i = 0; i < d->controls.size(); ++i) {
            const PlatWindow* c = LiveWindow(d->controls[i]);
            ASSERT_NE(c, nullptr);
            const QWidget* w = c->widget;
            const std::string what =
                name + " control " + std::to_string(i) + " \"" + d->templ.controls[i].text + "\"";
            EXPECT_TRUE(client.contains(w->geometry())) << what;
            const TextBox t = TextBoxOf(w);
            if (t.text.isEmpty())
                continue;
            const QFontMetrics m(w->font());
            EXPECT_LE(m.horizontalAdvance(t.text), t.box.width()) << what;
            EXPECT_LE(m.height(), w->height()) << what;
        }
    }
};

TEST_F(DialogFit, ProgramTemplatesShowEveryTextWholeAndEveryControlInside) {
    RegisterGravityDialogs();
    struct Case {
        int number;
        const char* name;
    };
    for (Case c : {Case{MASS_MAKER_DIALOG, "mass maker"}, Case{CONSTANTS_DIALOG, "constants"}}) {
        PlatWindow* d = Open(c.number);
        ASSERT_NE(d, nullptr);
        ExpectEverythingFits(d, c.name);
        int labels = 0, options = 0, buttons = 0;
        for (const DialogControlData& control : d->templ.controls) {
            labels += control.className == "STATIC";
            options += (control.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
            buttons += control.className == "BUTTON" && (control.style & BS_TYPEMASK) <= 1;
        }
        EXPECT_GT(labels, 5) << c.name;
        EXPECT_GE(options, 4) << c.name;
        EXPECT_EQ(buttons, 2) << c.name;
    }
}

TEST_F(DialogFit, ConstantsDialogReachesAsFarAsItsControls) {
    // Template 104 is 65 units wide; its groups reach 68 and the "Mcnt" field 70.
    RegisterGravityDialogs();
    PlatWindow* d = Open(CONSTANTS_DIALOG);
    ASSERT_NE(d, nullptr);
    QRect reach;
    for (HWND h : d->controls)
        reach |= LiveWindow(h)->widget->geometry();
    EXPECT_GE(d->widget->width(), reach.right() + 1);
    EXPECT_GE(d->widget->height(), reach.bottom() + 1);
    // The margin of the leftmost control is kept on the right too.
    EXPECT_GE(d->widget->width() - (reach.right() + 1), reach.left() - 1);
}

TEST_F(DialogFit, BoxesTooSmallForTheirTextsWidenTheDialog) {
    auto control = [](const char* cls, int id, const char* text, DWORD style, int x, int cx) {
        return DialogControlData{cls, id, text, style, x, 4, cx, 12};
    };
    struct Case {
        const char* name;
        DialogControlData control;
    };
    // Each needs between one and two times the font's own units.
    const Case cases[] = {
        {"label", control("STATIC", -1, "seconds/unit", SS_LEFT, 4, 30)},
        {"option", control("BUTTON", 20, "satellite", BS_AUTORADIOBUTTON, 4, 28)},
        {"button", control("BUTTON", 1, "&Continue", BS_DEFPUSHBUTTON, 4, 24)},
        {"group", control("BUTTON", 27, "resolution", BS_GROUPBOX, 4, 30)},
    };
    for (const Case& c : cases) {
        DialogTemplateData t;
        t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
        t.cx = 30, t.cy = 24;
        const int next = c.control.x + c.control.cx + 2;
        t.controls = {c.control, control("STATIC", -1, "x", SS_LEFT, next, 4)};
        RegisterDialogResource(ResourceKey::Number(150), t);
        PlatWindow* d = Open(150);
        ASSERT_NE(d, nullptr) << c.name;
        ExpectEverythingFits(d, c.name);
        // The controls keep their places on the wider unit grid: the second stays to the
        // right of the first, as in the template.
        const QRect first = LiveWindow(d->controls[0])->widget->geometry();
        const QRect second = LiveWindow(d->controls[1])->widget->geometry();
        EXPECT_GT(second.left(), first.right()) << c.name;
        DestroyWindow(d);
    }
}

TEST_F(DialogFit, AHopelessTemplateStaysWithinTwiceTheFontsUnits) {
    DialogTemplateData t;
    t.style = DWORD{WS_POPUP} | DS_SETFONT;
    t.cx = 40, t.cy = 20;
    t.controls = {DialogControlData{"STATIC", -1, std::string(300, 'W'), SS_LEFT, 0, 0, 1, 8}};
    RegisterDialogResource(ResourceKey::Number(150), t);
    PlatWindow* d = Open(150);
    ASSERT_NE(d, nullptr);
    // Average characters of an 8-point sans are at most 8 pixels: 2 pixels per unit.
    EXPECT_LE(d->widget->width(), 40 * 2 * 2);
    EXPECT_GT(d->widget->width(), 40);
}

} // namespace
