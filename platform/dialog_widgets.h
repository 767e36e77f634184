// The Qt widgets of a template dialog: the dialog itself and its edit control. Like the
// window widgets they only queue messages; the program is called from the loop.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>

#include "platform/user_internal.h"

enum class ControlKind { Edit, PushButton, DefPushButton, Radio, CheckBox, GroupBox, Static };

class DialogWidget : public QDialog {
  public:
    DialogWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
    HWND Hwnd() const { return hwnd_; }
    int defaultId = IDOK; // the id Enter chooses

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    HWND hwnd_;
};

class EditControl : public QLineEdit {
  public:
    EditControl(HWND dialog, int id, QWidget* parent);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    HWND dialog_;
    int id_;
};

// A group frame as templates are designed for: its top edge runs through the middle of the
// title, which sits one average character in, so the first option below the title clears it.
class GroupFrame : public QGroupBox {
  public:
    GroupFrame(const QString& title, QWidget* parent);
    int TitleBoxWidth() const; // pixels the box needs for its title and the frame's corners

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static constexpr int kTitleGap = 2; // pixels between the frame line and the title
    QRect TitleRect() const;
};

// Lookups shared by the dialog parts (dialog_items.cpp).
PlatWindow* LiveDialog(HWND hwnd);
PlatWindow* ControlOf(HWND dialog, int id);
ControlKind ControlKindOf(const PlatWindow* control);
bool IsCheckable(const PlatWindow* control);
void SetChecked(PlatWindow* control, bool on); // without a notification

// Posts a control notification to its dialog: WM_COMMAND(id, code), lParam = the control.
void PostNotify(HWND dialog, int id, WORD code);
