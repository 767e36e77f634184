// MessageBoxA: a real message box run in our own nested loop, so ticks and posts keep flowing.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "platform/api_text.h"
#include "platform/modal_hooks.h"
#include "platform/user/user_internal.h"

namespace {

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

std::vector<ButtonChoice> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (!qApp)
        return 0;
    if (owner && !LiveWindow(owner))
        return 0;
    std::string captionText = caption ? caption : "Error";
    std::string bodyText = text ? text : "";
    std::vector<ButtonChoice> choices = ButtonsOf(type);

    auto* box =
        new QMessageBox(IconOf(type), FromApiText(captionText.c_str()),
                        FromApiText(bodyText.c_str()), QMessageBox::NoButton, TopWidgetOf(owner));
    box->setTextFormat(Qt::PlainText);
    for (const ButtonChoice& c : choices)
        box->addButton(c.button);
    box->setEscapeButton(
        box->button(choices.size() > 1 ? choices.back().button : choices.front().button));
    box->setWindowModality(Qt::ApplicationModal);

    bool done = false;
    int result = choices.size() > 1 ? choices.back().result
                                    : choices.front().result; // closed without a choice
    QObject::connect(box, &QMessageBox::buttonClicked, box, [&](QAbstractButton* clicked) {
        for (const ButtonChoice& c : choices)
            if (box->button(c.button) == clicked)
                result = c.result;
        done = true;
        WakeLoop();
    });
    QObject::connect(box, &QMessageBox::finished, box, [&](int) {
        done = true;
        WakeLoop();
    });
    // The owner's window may be destroyed meanwhile, and the box with it.
    QPointer<QMessageBox> alive(box);
    QObject::connect(box, &QObject::destroyed, [&done]() {
        done = true;
        WakeLoop();
    });

    if (auto opening = InstalledModalHooks().messageBoxOpening) {
        auto answer = [&](int chosen) {
            for (const ButtonChoice& c : choices) {
                if (c.result == chosen) {
                    box->button(c.button)->click();
                    return;
                }
            }
            result = chosen;
            done = true;
            WakeLoop();
        };
        opening(MessageBoxRun{owner, captionText, bodyText, type, box, answer});
    }
    KeyboardReturn keyboard;
    box->show();
    RunModalLoop([&done]() { return done; }, nullptr);
    if (auto closed = InstalledModalHooks().messageBoxClosed)
        closed();
    if (alive) {
        alive->disconnect();
        HideTopLevel(alive.data());
        delete alive.data();
    }
    return result;
}
