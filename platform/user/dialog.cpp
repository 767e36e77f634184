// Dialogs from templates: building the controls in dialog units, modeless and modal runs.
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <cctype>

#include "platform/api_text.h"
#include "platform/user/dialog_layout.h"
#include "platform/user/dialog_widgets.h"
#include "platform/user/window_widgets.h"

namespace {

std::string Upper(const std::string& s) {
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return out;
}

ControlKind KindOf(const DialogControlData& c) {
    std::string cls = Upper(c.className);
    if (cls == "EDIT")
        return ControlKind::Edit;
    if (cls == "STATIC")
        return ControlKind::Static;
    if (cls == "LISTBOX")
        return ControlKind::ListBox;
    if (cls == "CHART")
        return ControlKind::Chart;
    switch (c.style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON:
        return ControlKind::DefPushButton;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return ControlKind::Radio;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
        return ControlKind::CheckBox;
    case BS_GROUPBOX:
        return ControlKind::GroupBox;
    default:
        return ControlKind::PushButton;
    }
}

// A user's click on an auto radio button checks it and unchecks the rest of its group.
void ClickRadio(HWND dialog, PlatWindow* radio) {
    PlatWindow* d = LiveDialog(dialog);
    if (!d)
        return;
    for (HWND c : d->controls) {
        PlatWindow* cw = LiveWindow(c);
        if (cw && ControlKindOf(cw) == ControlKind::Radio && cw->radioGroup == radio->radioGroup)
            SetChecked(cw, cw == radio);
    }
}

QWidget* MakeControl(HWND dialog, PlatWindow* dw, const DialogControlData& data, ControlKind kind,
                     QWidget* parent) {
    QString text = FromApiText(data.text.c_str());
    int id = data.id;
    switch (kind) {
    case ControlKind::Edit: {
        auto* edit = new EditControl(dialog, id, parent);
        edit->setText(text);
        edit->setReadOnly((data.style & ES_READONLY) != 0);
        edit->setTextMargins(1, 0, 1, 0);
        if ((data.style & 0x3) == ES_CENTER)
            edit->setAlignment(Qt::AlignCenter);
        if ((data.style & 0x3) == ES_RIGHT)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, parent);
        button->setAutoDefault(false);
        if (kind == ControlKind::DefPushButton) {
            button->setDefault(true);
            static_cast<DialogWidget*>(dw->widget.data())->defaultId = id;
        }
        QObject::connect(button, &QPushButton::clicked, button,
                         [dialog, id]() { PostNotify(dialog, id, BN_CLICKED); });
        return button;
    }
    case ControlKind::Radio: {
        auto* radio = new QRadioButton(text, parent);
        radio->setAutoExclusive(false); // groups follow the template, not the parent widget
        QObject::connect(radio, &QRadioButton::clicked, radio, [dialog, id]() {
            HWND control = GetDlgItem(dialog, id);
            if (PlatWindow* cw = LiveWindow(control))
                ClickRadio(dialog, cw);
            PostNotify(dialog, id, BN_CLICKED);
        });
        return radio;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(text, parent);
        QObject::connect(box, &QCheckBox::clicked, box,
                         [dialog, id]() { PostNotify(dialog, id, BN_CLICKED); });
        return box;
    }
    case ControlKind::GroupBox:
        return new GroupFrame(text, parent);
    case ControlKind::ListBox:
        return MakeListBox(dialog, id, parent);
    case ControlKind::Chart:
        return MakeChart(parent);
    case ControlKind::Static: {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        Qt::Alignment align = Qt::AlignLeft;
        if ((data.style & 0x3) == SS_CENTER)
            align = Qt::AlignHCenter;
        if ((data.style & 0x3) == SS_RIGHT)
            align = Qt::AlignRight;
        label->setAlignment(align | Qt::AlignTop);
        return label;
    }
    }
    return nullptr;
}

// The title bar a template's style asks for: none without WS_CAPTION; a close box with the
// system menu; minimize and maximize only with their own style bits, so that a modal dialog
// shows none of them under a window manager.
Qt::WindowFlags DialogWindowFlags(DWORD style) {
    if (!(style & WS_CAPTION))
        return Qt::Dialog | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

} // namespace

QFont DialogFont(const std::string& requestedName, int pointSize) {
    // The templates ask for a classic sans; a metric-compatible one stands in when installed.
    static const char* const sansChoices[] = {"Liberation Sans", "Arimo", "DejaVu Sans"};
    std::string want = Upper(requestedName);
    QString family;
    if (!requestedName.empty() && want != "ARIAL" && want != "HELVETICA" &&
        want != "MS SANS SERIF" && want != "MS SHELL DLG" &&
        QFontDatabase::hasFamily(FromApiText(requestedName.c_str())))
        family = FromApiText(requestedName.c_str());
    for (const char* choice : sansChoices) {
        if (!family.isEmpty())
            break;
        if (QFontDatabase::hasFamily(QString::fromLatin1(choice)))
            family = QString::fromLatin1(choice);
    }
    QFont font(family.isEmpty() ? QFont().family() : family);
    font.setStyleHint(QFont::SansSerif);
    // Points at the classic 96 dots per inch, whatever the screen reports.
    int pt = pointSize > 0 ? pointSize : 8;
    font.setPixelSize(std::max(1, (pt * 96 + 36) / 72));
    return font;
}

HWND CreateDialogFromTemplate(LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param,
                              bool modal) {
    if (!qApp)
        return nullptr;
    const DialogTemplateData* templ = FindDialogResource(ResourceKey::From(templateName));
    if (!templ)
        return nullptr;
    if (owner && !LiveWindow(owner))
        return nullptr;

    PlatWindow* d = NewHandle<PlatWindow>();
    HWND hwnd = d;
    d->kind = PlatWindow::Kind::Dialog;
    d->serial = NextWindowSerial();
    TrackWindow(d);
    d->dlgProc = proc;
    d->owner = owner;
    d->style = templ->style;
    d->modal = modal;
    d->templ = *templ;
    d->enabled = !(templ->style & WS_DISABLED);

    QWidget* parentWidget = TopWidgetOf(owner);
    auto* widget = new DialogWidget(hwnd, parentWidget, DialogWindowFlags(templ->style));
    d->widget = widget;
    widget->setWindowTitle(FromApiText(templ->caption.c_str()));
    QFont font = DialogFont(templ->fontName, templ->fontPointSize);
    widget->setFont(font);

    int group = -1;
    bool previousWasRadio = false;
    std::vector<QWidget*> groupBoxes;
    std::vector<QWidget*> widgets;
    for (const DialogControlData& c : templ->controls) {
        ControlKind kind = KindOf(c);
        PlatWindow* cw = NewHandle<PlatWindow>();
        cw->kind = PlatWindow::Kind::Control;
        cw->owner = hwnd;
        cw->controlId = c.id;
        cw->style = c.style;
        cw->className = c.className;
        cw->controlKind = static_cast<int>(kind);
        cw->enabled = !(c.style & WS_DISABLED);
        if (kind == ControlKind::Radio) {
            // A group runs over consecutive radio buttons, or starts anew at WS_GROUP.
            if (!previousWasRadio || (c.style & WS_GROUP))
                ++group;
            cw->radioGroup = group;
        }
        previousWasRadio = kind == ControlKind::Radio;
        QWidget* control = MakeControl(hwnd, d, c, kind, widget);
        control->setFont(font);
        control->setEnabled(cw->enabled);
        TagWidget(control, cw);
        cw->widget = control;
        if (kind == ControlKind::GroupBox)
            groupBoxes.push_back(control);
        d->controls.push_back(cw);
        widgets.push_back(control);
    }
    // Sizes come from the texts the controls were made with.
    const DialogLayout layout = LayOutDialog(*templ, font, widgets);
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->setGeometry(layout.boxes[i]);
    if (templ->style & WS_THICKFRAME)
        widget->MakeResizable(layout.size, layout.boxes, widgets);
    else
        widget->setFixedSize(layout.size);

    // Positions are relative to the owner's client area (the screen's work area without one).
    QPoint origin;
    if (PlatWindow* o = LiveWindow(owner); o && o->client)
        origin = o->client->mapToGlobal(QPoint(0, 0));
    else if (QScreen* s = QGuiApplication::primaryScreen())
        origin = s->availableGeometry().topLeft();
    widget->move(origin + layout.origin);

    for (QWidget* box : groupBoxes)
        box->lower(); // frames stay behind the buttons they hold
    if (!d->enabled)
        widget->setEnabled(false);

    // The procedure initialises the dialog before anyone sees it.
    HWND firstFocus = nullptr;
    for (HWND c : d->controls) {
        PlatWindow* cw = LiveWindow(c);
        if (cw && cw->enabled && cw->widget->focusPolicy() != Qt::NoFocus &&
            ControlKindOf(cw) != ControlKind::Static &&
            ControlKindOf(cw) != ControlKind::GroupBox) {
            firstFocus = c;
            break;
        }
    }
    LRESULT setFocus =
        SendMessageA(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstFocus), param);
    if (!LiveWindow(hwnd))
        return nullptr;
    if (modal)
        widget->setWindowModality(Qt::ApplicationModal);
    if (modal || (templ->style & WS_VISIBLE)) {
        if (!d->ended) {
            widget->show();
            widget->raise();
            widget->activateWindow();
        }
    }
    if (setFocus && firstFocus && LiveWindow(firstFocus))
        LiveWindow(firstFocus)->widget->setFocus(Qt::OtherFocusReason);
    return hwnd;
}

HWND CreateDialogParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    return CreateDialogFromTemplate(templateName, owner, proc, param, false);
}

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    KeyboardReturn keyboard;
    HWND dialog = CreateDialogFromTemplate(templateName, owner, proc, param, true);
    if (!dialog)
        return -1;
    RunModalLoop(
        [dialog]() {
            PlatWindow* d = Lookup<PlatWindow>(dialog);
            return !d || d->destroying || d->ended;
        },
        dialog);
    PlatWindow* d = Lookup<PlatWindow>(dialog);
    INT_PTR result = -1;
    if (d && d->ended)
        result = d->result;
    if (d)
        DestroyWindow(dialog);
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    PlatWindow* d = LiveDialog(dialog);
    if (!d)
        return FALSE;
    d->ended = true;
    d->result = result;
    if (d->widget)
        HideTopLevel(d->widget);
    WakeLoop();
    return TRUE;
}

INT_PTR DefaultDialogHandling(HWND dialog, UINT msg, WPARAM, LPARAM) {
    switch (msg) {
    case WM_CLOSE:
        // As if Escape was pressed: the procedure decides whether the dialog ends.
        PostNotify(dialog, IDCANCEL, BN_CLICKED);
        return 0;
    default:
        return 0;
    }
}

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
    PlatWindow* d = LiveDialog(dialog);
    if (!d || !msg || !msg->hwnd)
        return FALSE;
    bool forDialog = msg->hwnd == dialog;
    for (HWND c : d->controls)
        forDialog |= msg->hwnd == c;
    if (!forDialog)
        return FALSE;
    DispatchMessageA(msg);
    return TRUE;
}
