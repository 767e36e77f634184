// The chart control on Qt Charts: line series on two value axes that follow the data, point
// thinning past the limit, and saving as CSV and PNG.
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLegend>
#include <QLineSeries>
#include <QSaveFile>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/api_text.h"
#include "platform/user/dialog_widgets.h"

namespace {

// The points live in the control; the chart's series take them over at most every
// REDRAW_MS, since Qt Charts lays a whole series out again for each point it is given.
class ChartControl : public QChartView {
  public:
    static constexpr int REDRAW_MS = 200;

    explicit ChartControl(QWidget* parent) : QChartView(parent) {
        // The view's own chart: one set in its place would be released, never freed.
        QChart* c = chart();
        c->legend()->setAlignment(Qt::AlignBottom);
        c->addAxis(xAxis, Qt::AlignBottom);
        c->addAxis(yAxis, Qt::AlignLeft);
        xAxis->setLabelFormat("%.0f");
        yAxis->setLabelFormat("%.0f");
        setRenderHint(QPainter::Antialiasing, true);
        redraw.setSingleShot(true);
        redraw.setInterval(REDRAW_MS);
        QObject::connect(&redraw, &QTimer::timeout, &redraw, [this]() { Show(); });
        Fit();
    }

    struct Series {
        QLineSeries* line = nullptr;
        QList<QPointF> points; // kept, oldest first
        int stride = 1;        // keep one point of every `stride` given
        long given = 0;        // points given so far
        bool shown = true;     // the chart's series shows `points` as they are
    };
    std::vector<Series> series;
    QValueAxis* xAxis = new QValueAxis();
    QValueAxis* yAxis = new QValueAxis();

    int Add(const QString& name, const QColor& colour) {
        auto* line = new QLineSeries();
        line->setName(name);
        line->setPen(QPen(colour, 2));
        chart()->addSeries(line);
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
        series.push_back(Series{line, {}, 1, 0, true});
        return static_cast<int>(series.size()) - 1;
    }

    void AddPoint(Series& s, double x, double y) {
        if (s.given++ % s.stride != 0)
            return;
        if (s.points.size() >= CHART_POINT_LIMIT) {
            QList<QPointF> kept;
            for (qsizetype i = 0; i < s.points.size(); i += 2)
                kept.append(s.points[i]);
            s.points = std::move(kept);
            s.stride *= 2;
        }
        s.points.append(QPointF(x, y));
        s.shown = false;
        low = QPointF(std::min(low.x(), x), std::min(low.y(), y));
        high = QPointF(std::max(high.x(), x), std::max(high.y(), y));
        if (!redraw.isActive())
            redraw.start();
    }

    // The chart shows every point kept, now.
    void Show() {
        redraw.stop();
        for (Series& s : series)
            if (!s.shown) {
                s.line->replace(s.points);
                s.shown = true;
            }
        Fit();
    }

    void Clear() {
        chart()->removeAllSeries();
        series.clear();
        low = QPointF(NONE, NONE);
        high = QPointF(-NONE, -NONE);
        Show();
    }

  private:
    // Axes over every point given (a thinned point keeps its place in them), widened to whole
    // numbers (the y values are powers of ten), the y axis labelled at every whole number, or
    // at every second or fifth one for a taller range: never at fractions that would round to
    // uneven steps.
    void Fit() {
        double x0 = low.x(), x1 = high.x(), y0 = low.y(), y1 = high.y();
        if (!(x0 <= x1))
            x0 = 0, x1 = 1, y0 = -16, y1 = 0;
        if (x1 - x0 < 1)
            x1 = x0 + 1;
        xAxis->setRange(std::floor(x0), std::ceil(x1));
        xAxis->applyNiceNumbers();
        y0 = std::floor(y0), y1 = std::ceil(y1);
        if (y1 - y0 < 1)
            y1 = y0 + 1;
        const double step = y1 - y0 <= 10 ? 1 : (y1 - y0 <= 20 ? 2 : 5);
        y0 = std::floor(y0 / step) * step;
        y1 = std::ceil(y1 / step) * step;
        yAxis->setRange(y0, y1);
        yAxis->setTickType(QValueAxis::TicksDynamic);
        yAxis->setTickAnchor(0.0);
        yAxis->setTickInterval(step);
    }

    static constexpr double NONE = std::numeric_limits<double>::infinity();
    QPointF low{NONE, NONE}, high{-NONE, -NONE}; // corners of the points given
    QTimer redraw;
};

ChartControl* ChartOf(HWND chart) {
    PlatWindow* c = LiveWindow(chart);
    if (!c || c->kind != PlatWindow::Kind::Control || ControlKindOf(c) != ControlKind::Chart)
        return nullptr;
    return dynamic_cast<ChartControl*>(c->widget.data());
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
QByteArray Field(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n'))
        return bytes;
    bytes.replace("\"", "\"\"");
    return "\"" + bytes + "\"";
}

} // namespace

QWidget* MakeChart(QWidget* parent) {
    return new ChartControl(parent);
}

int ChartAddSeries(HWND chart, LPCSTR name, COLORREF color) {
    ChartControl* c = ChartOf(chart);
    return c ? c->Add(FromApiText(name), ToQColor(color)) : -1;
}

BOOL ChartAddPoint(HWND chart, int series, double x, double y) {
    ChartControl* c = ChartOf(chart);
    if (!c || series < 0 || series >= static_cast<int>(c->series.size()) || !std::isfinite(x) ||
        !std::isfinite(y))
        return FALSE;
    c->AddPoint(c->series[static_cast<size_t>(series)], x, y);
    return TRUE;
}

BOOL ChartClear(HWND chart) {
    ChartControl* c = ChartOf(chart);
    if (!c)
        return FALSE;
    c->Clear();
    return TRUE;
}

BOOL ChartSetTitles(HWND chart, LPCSTR title, LPCSTR xAxis, LPCSTR yAxis) {
    ChartControl* c = ChartOf(chart);
    if (!c)
        return FALSE;
    if (title)
        c->chart()->setTitle(FromApiText(title));
    if (xAxis)
        c->xAxis->setTitleText(FromApiText(xAxis));
    if (yAxis)
        c->yAxis->setTitleText(FromApiText(yAxis));
    return TRUE;
}

int ChartSeriesCount(HWND chart) {
    ChartControl* c = ChartOf(chart);
    return c ? static_cast<int>(c->series.size()) : -1;
}

int ChartPointCount(HWND chart, int series) {
    ChartControl* c = ChartOf(chart);
    if (!c || series < 0 || series >= static_cast<int>(c->series.size()))
        return -1;
    return static_cast<int>(c->series[static_cast<size_t>(series)].points.size());
}

namespace {

// The file a save to `path` replaces: a new file, a regular file, or the regular file a
// symbolic link leads to (the link stays). Empty for what must not be replaced by a new
// file: a folder, a device, a pipe, a socket, or a link to one of them or to nothing.
QString SaveTarget(LPCSTR path) {
    const QFileInfo named(QFile::decodeName(path));
    if (!named.exists())
        return named.isSymLink() ? QString() : named.filePath(); // a link to nothing
    if (!named.isFile())
        return QString(); // QFileInfo follows links: a folder or no regular file
    return named.isSymLink() ? named.canonicalFilePath() : named.filePath();
}

} // namespace

BOOL ChartSaveCsv(HWND chart, LPCSTR path) {
    ChartControl* c = ChartOf(chart);
    if (!c || !path || !*path)
        return FALSE;
    const QString target = SaveTarget(path);
    if (target.isEmpty())
        return FALSE;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return FALSE;
    QByteArray text =
        "series," + Field(c->xAxis->titleText()) + "," + Field(c->yAxis->titleText()) + "\n";
    for (const ChartControl::Series& s : c->series) {
        const QByteArray name = Field(s.line->name());
        for (const QPointF& p : s.points)
            text += name + "," + QByteArray::number(p.x(), 'g', 17) + "," +
                    QByteArray::number(p.y(), 'g', 17) + "\n";
    }
    if (file.write(text) != text.size())
        return FALSE;
    return file.commit() ? TRUE : FALSE;
}

BOOL ChartSavePng(HWND chart, LPCSTR path) {
    ChartControl* c = ChartOf(chart);
    if (!c || !path || !*path)
        return FALSE;
    c->Show();
    const QString target = SaveTarget(path);
    if (target.isEmpty())
        return FALSE;
    const QImage picture = c->grab().toImage();
    if (picture.isNull())
        return FALSE;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return FALSE;
    QImageWriter writer(&file, "png");
    if (!writer.write(picture))
        return FALSE;
    return file.commit() ? TRUE : FALSE;
}
