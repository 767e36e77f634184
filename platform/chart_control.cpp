// The chart control on Qt Charts: line series on two value axes that follow the data, point
// thinning past the limit, and saving as CSV and PNG.
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImageWriter>
#include <QLegend>
#include <QLineSeries>
#include <QSaveFile>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/dialog_widgets.h"

namespace {

class ChartControl : public QChartView {
  public:
    explicit ChartControl(QWidget* parent) : QChartView(parent) {
        auto* chart = new QChart();
        chart->legend()->setAlignment(Qt::AlignBottom);
        chart->addAxis(xAxis, Qt::AlignBottom);
        chart->addAxis(yAxis, Qt::AlignLeft);
        xAxis->setLabelFormat("%.0f");
        yAxis->setLabelFormat("%.0f");
        setChart(chart);
        setRenderHint(QPainter::Antialiasing, true);
        Fit();
    }

    struct Series {
        QLineSeries* line = nullptr;
        int stride = 1; // keep one point of every `stride` given
        long given = 0; // points given so far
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
        series.push_back(Series{line, 1, 0});
        return static_cast<int>(series.size()) - 1;
    }

    void AddPoint(Series& s, double x, double y) {
        if (s.given++ % s.stride != 0)
            return;
        if (s.line->count() >= CHART_POINT_LIMIT) {
            QList<QPointF> kept;
            const QList<QPointF> all = s.line->points();
            for (qsizetype i = 0; i < all.size(); i += 2)
                kept.append(all[i]);
            s.line->replace(kept);
            s.stride *= 2;
        }
        s.line->append(x, y);
        Fit();
    }

    void Clear() {
        chart()->removeAllSeries();
        series.clear();
        Fit();
    }

    // Axes over every point, widened to whole numbers (the y values are powers of ten).
    void Fit() {
        double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
        for (const Series& s : series)
            for (const QPointF& p : s.line->points()) {
                x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
                y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
            }
        if (!(x0 <= x1))
            x0 = 0, x1 = 1, y0 = -16, y1 = 0;
        if (x1 - x0 < 1)
            x1 = x0 + 1;
        xAxis->setRange(std::floor(x0), std::ceil(x1));
        xAxis->applyNiceNumbers();
        y0 = std::floor(y0), y1 = std::ceil(y1);
        if (y1 - y0 < 1)
            y1 = y0 + 1;
        yAxis->setRange(y0, y1);
        yAxis->setTickCount(static_cast<int>(std::min(11.0, y1 - y0 + 1)));
    }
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
    return c ? c->Add(QString::fromLatin1(name ? name : ""), ToQColor(color)) : -1;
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
        c->chart()->setTitle(QString::fromLatin1(title));
    if (xAxis)
        c->xAxis->setTitleText(QString::fromLatin1(xAxis));
    if (yAxis)
        c->yAxis->setTitleText(QString::fromLatin1(yAxis));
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
    return static_cast<int>(c->series[static_cast<size_t>(series)].line->count());
}

BOOL ChartSaveCsv(HWND chart, LPCSTR path) {
    ChartControl* c = ChartOf(chart);
    if (!c || !path || !*path)
        return FALSE;
    QSaveFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly))
        return FALSE;
    QByteArray text =
        "series," + Field(c->xAxis->titleText()) + "," + Field(c->yAxis->titleText()) + "\n";
    for (const ChartControl::Series& s : c->series) {
        const QByteArray name = Field(s.line->name());
        for (const QPointF& p : s.line->points())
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
    const QImage picture = c->grab().toImage();
    if (picture.isNull())
        return FALSE;
    QSaveFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly))
        return FALSE;
    QImageWriter writer(&file, "png");
    if (!writer.write(picture))
        return FALSE;
    return file.commit() ? TRUE : FALSE;
}
