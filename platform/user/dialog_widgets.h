// The Qt widgets of a template dialog: the dialog itself and its edit control. Like the
// window widgets they only queue messages; the program is called from the loop.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>

#include <vector>

#include "platform/user/user_internal.h"

enum class ControlKind {
    Edit,
    PushButton,
    DefPushButton,
    Radio,
    CheckBox,
    GroupBox,
    Static,
    ListBox, // "LISTBOX": a list of text lines (dialog_list.cpp)
    Chart,   // "CHART": a line chart, beyond the Win32 subset (chart_control.cpp)
};

class DialogWidget : public QDialog {
  public:
    DialogWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
    HWND Hwnd() const { return hwnd_; }
    int defaultId = IDOK; // the id Enter chooses

    // A resizable dialog (WS_THICKFRAME): its list boxes and charts grow with it, and the
    // controls below them keep their distance from its bottom edge. `boxes` are the laid-out
    // places at `size`.
    void MakeResizable(const QSize& size, const std::vector<QRect>& boxes,
                       const std::vector<QWidget*>& controls);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    HWND hwnd_;
    bool resizable_ = false;
    QSize baseSize_;
    std::vector<QRect> baseBoxes_;
    std::vector<QWidget*> controls_;
    std::vector<bool> grows_;
    int growBottom_ = 0; // px, lowest bottom edge of a growing control at baseSize_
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

// Messages sent to a control (list boxes); 0 for controls that take none.
LRESULT ControlMessage(PlatWindow* control, UINT msg, WPARAM wParam, LPARAM lParam);
// A list box control of the given Qt parent, notifying `dialog` as control `id`.
QWidget* MakeListBox(HWND dialog, int id, QWidget* parent);
// A chart control of the given Qt parent.
QWidget* MakeChart(QWidget* parent);

// Posts a control notification to its dialog: WM_COMMAND(id, code), lParam = the control.
void PostNotify(HWND dialog, int id, WORD code);
