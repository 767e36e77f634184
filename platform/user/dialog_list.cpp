// The list box control of template dialogs: lines of text, one selectable, and the messages
// that fill and read it. The lines are stored one by one (LB_ADDSTRING), or asked of the
// program's line source as they are shown (LB_SETCOUNT); the control draws only the lines in
// view, so a list of any length is shown at once and grows at the cost of its new lines.
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/api_text.h"
#include "platform/user/dialog_widgets.h"

namespace {

// Room for one line asked of a source; a longer one is cut.
constexpr int SOURCE_LINE_BYTES = 1024;
constexpr int LINE_PADDING = 2; // px between two lines
constexpr int TEXT_MARGIN = 3;  // px left of a line's text

// The lines: stored, or a count and the source that writes each.
class ListLines {
  public:
    int Count() const { return source ? count : static_cast<int>(lines.size()); }
    QString Text(int row) const {
        if (!source)
            return lines[static_cast<size_t>(row)];
        char line[SOURCE_LINE_BYTES] = {};
        const int n = source(context, row, line, sizeof line);
        return FromApiText(line, std::clamp(n, 0, SOURCE_LINE_BYTES - 1));
    }
    // Stored lines only; LB_ERR with a source.
    int Add(const QString& text) {
        if (source)
            return LB_ERR;
        lines.push_back(text);
        return Count() - 1;
    }
    void Clear() {
        lines.clear();
        count = 0;
    }
    void SetSource(ListLineSource s, void* c) {
        Clear();
        source = s;
        context = c;
    }
    bool SetCount(int n) {
        if (!source || n < 0)
            return false;
        count = n;
        return true;
    }

  private:
    std::vector<QString> lines; // without a source
    ListLineSource source = nullptr;
    void* context = nullptr;
    int count = 0; // lines of the source
};

class ListBox : public QAbstractScrollArea {
  public:
    ListBox(HWND owner, int controlId, QWidget* parent)
        : QAbstractScrollArea(parent), dialog(owner), id(controlId) {
        setFocusPolicy(Qt::StrongFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setBackgroundRole(QPalette::Base);
        viewport()->setAutoFillBackground(true);
    }

    ListLines lines;

    int Selected() const { return selected < lines.Count() ? selected : -1; }
    // The program's choice: no notification.
    void Select(int row) {
        selected = row;
        if (row >= 0)
            ShowRow(row);
        viewport()->update();
    }
    int Top() const { return verticalScrollBar()->value(); }
    void ToTop(int row) { verticalScrollBar()->setValue(row); }

    // Runs `change` to the lines; a list scrolled to its end before stays there, so new lines
    // come into view. Costs the same whatever the number of lines.
    template <class Change> void Changing(Change change) {
        QScrollBar* bar = verticalScrollBar();
        const bool atEnd = bar->value() >= bar->maximum();
        change();
        if (selected >= lines.Count())
            selected = -1;
        Fit();
        if (atEnd)
            bar->setValue(bar->maximum());
        viewport()->update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        const int h = LineHeight();
        const int first = Top();
        const int shift = horizontalScrollBar()->value();
        const QPalette& colours = palette();
        for (int row = first, y = 0; row < lines.Count() && y < viewport()->height();
             ++row, y += h) {
            const QString text = lines.Text(row);
            const QRect band(0, y, viewport()->width(), h);
            const bool chosen = row == selected;
            if (chosen)
                p.fillRect(band, colours.brush(QPalette::Highlight));
            p.setPen(colours.color(chosen ? QPalette::HighlightedText : QPalette::Text));
            p.drawText(band.adjusted(TEXT_MARGIN - shift, 0, 0, 0),
                       Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
            // The widest line seen so far sets the horizontal range.
            widest = std::max(widest, fontMetrics().horizontalAdvance(text) + 2 * TEXT_MARGIN);
        }
        FitWidth();
    }
    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        Fit();
    }
    void scrollContentsBy(int, int) override { viewport()->update(); }
    void mousePressEvent(QMouseEvent* e) override {
        const int row = Top() + static_cast<int>(e->position().y()) / LineHeight();
        if (row >= 0 && row < lines.Count())
            Choose(row);
        QAbstractScrollArea::mousePressEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int n = lines.Count();
        const int page = std::max(1, Shown() - 1);
        const int from = Selected() < 0 ? Top() : Selected();
        int to = -1;
        switch (e->key()) {
        case Qt::Key_Up:
            to = from - (Selected() < 0 ? 0 : 1);
            break;
        case Qt::Key_Down:
            to = from + (Selected() < 0 ? 0 : 1);
            break;
        case Qt::Key_PageUp:
            to = from - page;
            break;
        case Qt::Key_PageDown:
            to = from + page;
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = n - 1;
            break;
        default:
            QAbstractScrollArea::keyPressEvent(e);
            return;
        }
        if (n > 0)
            Choose(std::clamp(to, 0, n - 1));
    }

  private:
    int LineHeight() const { return fontMetrics().height() + LINE_PADDING; }
    // Whole lines the view shows.
    int Shown() const { return std::max(1, viewport()->height() / LineHeight()); }
    void Fit() {
        QScrollBar* bar = verticalScrollBar();
        bar->setRange(0, std::max(0, lines.Count() - Shown()));
        bar->setPageStep(Shown());
        bar->setSingleStep(1);
        FitWidth();
    }
    void FitWidth() {
        QScrollBar* bar = horizontalScrollBar();
        bar->setRange(0, std::max(0, widest - viewport()->width()));
        bar->setPageStep(viewport()->width());
    }
    void ShowRow(int row) {
        if (row < Top())
            ToTop(row);
        else if (row >= Top() + Shown())
            ToTop(row - Shown() + 1);
    }
    // The person's choice: shown and told to the dialog.
    void Choose(int row) {
        const bool changed = row != selected;
        Select(row);
        if (changed)
            PostNotify(dialog, id, LBN_SELCHANGE);
    }

    HWND dialog;
    int id;
    int selected = -1;
    int widest = 0; // px, the widest line drawn
};

ListBox* ListOf(PlatWindow* control) {
    if (!control || ControlKindOf(control) != ControlKind::ListBox)
        return nullptr;
    return dynamic_cast<ListBox*>(control->widget.data());
}

bool ValidRow(const ListBox* list, WPARAM index) {
    return index < static_cast<WPARAM>(list->lines.Count());
}

} // namespace

QWidget* MakeListBox(HWND dialog, int id, QWidget* parent) {
    return new ListBox(dialog, id, parent);
}

LRESULT ControlMessage(PlatWindow* control, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListBox* list = ListOf(control);
    if (!list)
        return 0;
    switch (msg) {
    case LB_ADDSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        LRESULT row = LB_ERR;
        list->Changing([&] { row = list->lines.Add(FromApiText(text)); });
        return row;
    }
    case LB_SETCOUNT: {
        if (wParam > static_cast<WPARAM>(INT_MAX))
            return LB_ERR;
        bool done = false;
        list->Changing([&] { done = list->lines.SetCount(static_cast<int>(wParam)); });
        return done ? 0 : LB_ERR;
    }
    case LB_RESETCONTENT:
        list->Changing([&] {
            list->lines.Clear();
            list->Select(-1);
        });
        return 0;
    case LB_GETCOUNT:
        return list->lines.Count();
    case LB_SETCURSEL:
        if (static_cast<int>(wParam) == -1) {
            list->Select(-1);
            return 0;
        }
        if (!ValidRow(list, wParam))
            return LB_ERR;
        list->Select(static_cast<int>(wParam));
        return static_cast<LRESULT>(wParam);
    case LB_GETCURSEL: {
        const int row = list->Selected();
        return row < 0 ? LB_ERR : row;
    }
    case LB_GETTEXTLEN:
        if (!ValidRow(list, wParam))
            return LB_ERR;
        return static_cast<LRESULT>(ToApiString(list->lines.Text(static_cast<int>(wParam))).size());
    case LB_GETTOPINDEX:
        return list->Top();
    case LB_SETTOPINDEX:
        if (!ValidRow(list, wParam))
            return LB_ERR;
        list->ToTop(static_cast<int>(wParam));
        return 0;
    default:
        return 0;
    }
}

int ListBoxItemText(HWND listBox, int index, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return LB_ERR;
    buffer[0] = '\0';
    ListBox* list = ListOf(LiveWindow(listBox));
    if (!list || index < 0 || index >= list->lines.Count())
        return LB_ERR;
    return CopyApiText(list->lines.Text(index), buffer, size);
}

BOOL ListBoxSetSource(HWND listBox, ListLineSource source, void* context) {
    ListBox* list = ListOf(LiveWindow(listBox));
    if (!list || !source)
        return FALSE;
    list->Changing([&] {
        list->lines.SetSource(source, context);
        list->Select(-1);
    });
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, msg, wParam, lParam) : 0;
}
