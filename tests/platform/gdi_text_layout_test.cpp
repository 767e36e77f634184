// Text output lays text out as Qt does: the program's fonts drawn through TextOutA match
// QPainter::drawText of the same string in the same font, pixel for pixel, and the extent is
// the advance Qt gives the text.
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/internal.h"
#include "tests/platform/gdi_fixture.h"

namespace {

// Both renderings use this size, and the pixel comparison relies on that. The width must also hold
// the longest text in the widest font, or ink would be cut off at the edge.
constexpr int kWidth = 420, kHeight = 40; // pixels
constexpr int kX = 7, kY = 9;             // where each text's cell starts
// The Qt side repeats these colours as literals: qRgb(0, 0, 56) and Qt::white in Qts, and white
// again in InkColumns. They must be changed together.
constexpr COLORREF kBack = RGB(0, 0, 56);
constexpr COLORREF kInk = RGB(255, 255, 255);

// The texts cover kerning pairs ("AVAWAToTa Yo"), possible ligatures ("fi ff"), and leading,
// repeated and trailing spaces. Some tests pick entries 0 and 2 by index, so new texts belong at
// the end.
const char* const kTexts[] = {"<Masses> 336, T=86400s, km/s", "Pause/Step",
                              "T >> 90, T=86400s, 1.496e+08km/su, <Masses> 336, <page> 1",
                              "AVAWAToTa Yo fi ff",
                              "  12- 5.6e+24kg  3.617km/s   3.236,-1999.851 "};

// The fonts the program draws with: the status line's, the scene labels' and the dialogs';
// and variants a program may make of them.
struct FontCase {
    const char* name;
    LOGFONTA description;
    bool upright = true; // an italic's ink may lean past its advance
};

// Most cases start from the stock font's description and alter a few fields, so that a failure
// points to the field that differs. The dialog font is instead built from zeroes.
std::vector<FontCase> ProgramFonts() {
    LOGFONTA stock{};
    GetObjectA(GetStockObject(ANSI_VAR_FONT), sizeof stock, &stock);
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // Just the height and width come from the system's status font; the face and the remaining
    // fields stay those of the stock font.
    LOGFONTA status = stock;
    status.lfHeight = metrics.lfStatusFont.lfHeight;
    status.lfWidth = metrics.lfStatusFont.lfWidth;
    LOGFONTA label = stock;
    label.lfHeight -= 2;
    LOGFONTA dialog{};
    // A negative height means the character height without internal leading: 8 * 96 / 72 = 10.67,
    // rounded to 11.
    dialog.lfHeight = -11; // 8 points at 96 dots per inch
    dialog.lfWeight = FW_NORMAL;
    dialog.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(dialog.lfFaceName, "Arial");
    LOGFONTA underlined = label;
    underlined.lfUnderline = 1;
    LOGFONTA bold = status;
    bold.lfWeight = FW_BOLD;
    // A non-zero width asks for that average character width, so the glyphs are squeezed instead
    // of keeping their natural proportions.
    LOGFONTA narrow = label;
    narrow.lfWidth = 3;
    LOGFONTA italic = label;
    italic.lfItalic = 1;
    return {{"status", status},
            {"label", label},
            {"dialog", dialog},
            {"underlined label", underlined},
            {"bold status", bold},
            {"narrow label", narrow},
            {"italic label", italic, false}};
}

// Which columns of the image hold any ink, as a row of '#' and '.'.
std::string InkColumns(const QImage& image) {
    std::string columns;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        // Ink is matched as exact white, which works because the text is drawn without
        // antialiasing: a blended edge pixel would not count. The scan of a column ends at its
        // first ink pixel.
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = image.pixel(x, y) == qRgb(255, 255, 255);
        columns += ink ? '#' : '.';
    }
    return columns;
}

class GdiTextLayout : public GdiTest {
  protected:
    // The canvas as an image, drawn by our API with `font` selected.
    QImage Ours(HFONT font, const char* text, int length) {
        // The font must stay alive for the whole call. The pixels are copied into the returned
        // image, which therefore does not depend on this local canvas.
        Canvas canvas(kWidth, kHeight, kBack);
        SelectObject(canvas.dc, font);
        SetTextColor(canvas.dc, kInk);
        SetBkMode(canvas.dc, TRANSPARENT);
        // An ASSERT would not compile here, because it returns without a value and this method
        // returns an image. After a failure the blank canvas is still handed back.
        EXPECT_TRUE(TextOutA(canvas.dc, kX, kY, text, length));
        return ImageOf(canvas);
    }
    static QImage ImageOf(const Canvas& canvas) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels
                // are repacked one by one: the background 0x380000 becomes 0xFF000038.
                const COLORREF c = canvas.At(x, y);
                image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
        return image;
    }
    // The same text drawn by Qt in the Qt font behind `font`, baseline at the cell's ascent.
    static QImage Qts(HFONT font, const char* text) {
        // This reference points into the font object behind the handle, so the handle must not be
        // deleted while it is in use.
        const QFont& qfont = Lookup<PlatFont>(font)->font;
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 56));
        QPainter painter(&image);
        // With antialiasing on, edge pixels would take shades between ink and background, and an
        // exact comparison would no longer be meaningful.
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(qfont);
        painter.setPen(Qt::white);
        // drawText takes the baseline but TextOutA, by default, the top of the cell, so the ascent
        // is added: with an ascent of 11, the baseline is at 9 + 11 = 20. Latin-1 maps each byte
        // to one character, so both sides lay out the same text.
        painter.drawText(kX, kY + QFontMetrics(qfont).ascent(), QString::fromLatin1(text));
        return image;
    }
    // Walks the first image's size and reads the second at the same places, so the second must be
    // at least as large.
    static int DifferingPixels(const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
};

TEST_F(GdiTextLayout, ProgramFontsDrawTextWhereQtsLayoutPutsIt) {
    for (const FontCase& f : ProgramFonts()) {
        HFONT font = CreateFontIndirectA(&f.description);
        ASSERT_NE(font, nullptr) << f.name;
        for (const char* text : kTexts) {
            const QImage ours = Ours(font, text, static_cast<int>(std::strlen(text)));
            const QImage qts = Qts(font, text);
            // The column strings are compared first because their printed difference shows where
            // the text begins to drift sideways. The pixel count then catches what columns cannot
            // show, such as a vertical shift.
            EXPECT_EQ(InkColumns(ours), InkColumns(qts)) << f.name << ": " << text;
            EXPECT_EQ(DifferingPixels(ours, qts), 0) << f.name << ": " << text;
        }
        DeleteObject(font);
    }
}

// On a surface of two (or three) device pixels per logical pixel, the same texts are drawn as
// Qt draws them on an image of that device pixel ratio: at the same logical places, in glyphs
// of the screen's own pixels, so a stroke is one device pixel where Qt's is.
TEST_F(GdiTextLayout, AtHigherScalesTextIsQtsTextAtThatDevicePixelRatio) {
    for (int scale : {2, 3}) {
        for (const FontCase& f : ProgramFonts()) {
            HFONT font = CreateFontIndirectA(&f.description);
            ASSERT_NE(font, nullptr) << f.name;
            const QFont& qfont = Lookup<PlatFont>(font)->font;
            for (const char* text : kTexts) {
                HDC dc = CreateCompatibleDC(nullptr);
                PlatBitmap* bitmap = gdi::BlankBitmap(kWidth, kHeight, scale);
                ASSERT_NE(bitmap, nullptr);
                HGDIOBJ first = SelectObject(dc, bitmap);
                SelectObject(dc, GetStockObject(NULL_PEN));
                HBRUSH back = CreateSolidBrush(kBack);
                SelectObject(dc, back);
                Rectangle(dc, 0, 0, kWidth, kHeight);
                SelectObject(dc, font);
                SetTextColor(dc, kInk);
                SetBkMode(dc, TRANSPARENT);
                ASSERT_TRUE(TextOutA(dc, kX, kY, text, static_cast<int>(std::strlen(text))));
                // Ours, at the bitmap's device pixels.
                const QImage ours = bitmap->image.copy();
                SelectObject(dc, first);
                DeleteDC(dc);
                DeleteObject(bitmap);
                DeleteObject(back);

                QImage qts(kWidth * scale, kHeight * scale, QImage::Format_RGB32);
                qts.setDevicePixelRatio(scale);
                qts.fill(qRgb(0, 0, 56));
                {
                    QPainter painter(&qts);
                    painter.setRenderHint(QPainter::TextAntialiasing, false);
                    painter.setFont(qfont);
                    painter.setPen(Qt::white);
                    painter.drawText(kX, kY + QFontMetrics(qfont).ascent(),
                                     QString::fromLatin1(text));
                }
                ASSERT_EQ(ours.size(), qts.size());
                EXPECT_EQ(InkColumns(ours), InkColumns(qts))
                    << "scale " << scale << ", " << f.name << ": " << text;
                EXPECT_EQ(DifferingPixels(ours, qts), 0)
                    << "scale " << scale << ", " << f.name << ": " << text;
                // Finer than the same text drawn at one device pixel per logical pixel and
                // shown enlarged: somewhere a device pixel is ink and its block neighbour not.
                int lone = 0;
                for (int y = 0; y < ours.height(); y += scale)
                    for (int x = 0; x < ours.width(); x += scale)
                        for (int d = 1; d < scale; ++d)
                            lone += ours.pixel(x, y) != ours.pixel(x + d, y);
                EXPECT_GT(lone, 0) << "scale " << scale << ", " << f.name << ": " << text;
            }
            DeleteObject(font);
        }
    }
}

TEST_F(GdiTextLayout, ExtentIsQtsAdvanceAndHoldsTheInk) {
    for (const FontCase& f : ProgramFonts()) {
        HFONT font = CreateFontIndirectA(&f.description);
        ASSERT_NE(font, nullptr) << f.name;
        const QFont& qfont = Lookup<PlatFont>(font)->font;
        Canvas canvas(kWidth, kHeight, kBack);
        SelectObject(canvas.dc, font);
        for (const char* text : kTexts) {
            const int length = static_cast<int>(std::strlen(text));
            SIZE size{};
            ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, text, length, &size));
            const double advance =
                QFontMetricsF(qfont).horizontalAdvance(QString::fromLatin1(text));
            // A fractional advance is rounded up so that the extent covers the whole text: 123.25
            // becomes 124. Rounding to nearest could leave the last column outside.
            EXPECT_EQ(size.cx, static_cast<LONG>(std::ceil(advance))) << f.name << ": " << text;
            EXPECT_EQ(size.cy, QFontMetrics(qfont).height()) << f.name;
            if (!f.upright)
                continue;
            // Every ink column lies within the extent.
            const std::string columns = InkColumns(Ours(font, text, length));
            EXPECT_GE(columns.find('#'), static_cast<size_t>(kX)) << f.name << ": " << text;
            // The right edge is exclusive: with a width of 100, the last ink column may be 106. If
            // nothing was drawn, rfind gives npos, the largest size_t, and this check fails,
            // although the one above would pass.
            EXPECT_LT(columns.rfind('#'), static_cast<size_t>(kX + size.cx))
                << f.name << ": " << text;
        }
        // `canvas` lives on to the end of the iteration, so the font is displaced first; deleted
        // while selected, it would stay in use by the DC.
        SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

TEST_F(GdiTextLayout, OpaqueCellIsTheExtentWide) {
    HGDIOBJ stock = GetStockObject(ANSI_VAR_FONT);
    Canvas canvas(kWidth, kHeight, kBack);
    SelectObject(canvas.dc, stock);
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, RGB(0, 128, 0));
    SetTextColor(canvas.dc, kInk);
    const char* text = kTexts[0];
    const int length = static_cast<int>(std::strlen(text));
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, text, length, &size));
    ASSERT_TRUE(TextOutA(canvas.dc, kX, kY, text, length));
    const int cell = canvas.Count(RGB(0, 128, 0), 0, 0, kWidth, kHeight);
    const int ink = canvas.Count(kInk, 0, 0, kWidth, kHeight);
    // The counts span the whole canvas, so the sum equals the cell's area only if the background
    // neither falls short nor spills over. The next check ties that area to the right place, since
    // no original background may remain inside the cell.
    EXPECT_EQ(cell + ink, size.cx * size.cy);
    EXPECT_EQ(canvas.Count(kBack, kX, kY, kX + size.cx, kY + size.cy), 0);
}

TEST_F(GdiTextLayout, TextsStayRightWhenTheKeptLayoutsStartAgain) {
    // More distinct texts than are kept: the kept ones are dropped on the way, and a text
    // drawn before and after that still matches Qt's drawing.
    HGDIOBJ stock = GetStockObject(ANSI_VAR_FONT);
    const char* text = kTexts[2];
    // Qt's drawing is made once, ahead of the loop, and serves as the fixed reference for every
    // later comparison.
    const QImage qts = Qts(static_cast<HFONT>(stock), text);
    Canvas canvas(kWidth, kHeight, kBack);
    SelectObject(canvas.dc, stock);
    char line[40];
    for (int i = 0; i < 5000; ++i) {
        // The number makes each line distinct, so no pass can reuse the layout of an earlier one.
        // The longest, for 4999, has 20 characters and fits the buffer, so `n` is the full length.
        const int n = std::snprintf(line, sizeof line, "T >> %d, %9.3f", i, i * 0.25);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, line, n, &size));
        // Drawing and comparing whole images is slow, so it is done at 0, 1000, 2000, 3000 and
        // 4000, which spreads the checks over the run.
        if (i % 1000 == 0)
            EXPECT_EQ(DifferingPixels(Ours(static_cast<HFONT>(stock), text,
                                           static_cast<int>(std::strlen(text))),
                                      qts),
                      0)
                << i;
    }
    // A text longer than those kept is laid out all the same.
    std::string longText;
    // Each piece has 11 characters, so the loop stops at 182 pieces, or 2002 characters. The text
    // is far wider than the canvas, which does not matter because it is measured and not drawn.
    while (longText.size() < 2000)
        longText += "Pause/Step ";
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, longText.c_str(),
                                      static_cast<int>(longText.size()), &size));
    const double advance = QFontMetricsF(Lookup<PlatFont>(stock)->font)
                               .horizontalAdvance(QString::fromLatin1(longText));
    EXPECT_EQ(size.cx, static_cast<LONG>(std::ceil(advance)));
}

TEST_F(GdiTextLayout, GivenAdvancesPlaceEachCharacterAtItsOwnPosition) {
    HGDIOBJ stock = GetStockObject(ANSI_VAR_FONT);
    const char* text = "AVA/s";
    // Each value is the distance from one character's start to the next, so the five start at x =
    // 7, 19, 28, 43 and 50. The final 11 moves no character.
    const INT dx[] = {12, 9, 15, 7, 11};
    Canvas spaced(kWidth, kHeight, kBack);
    SelectObject(spaced.dc, stock);
    SetTextColor(spaced.dc, kInk);
    // Transparent mode matters on both canvases: an opaque cell could paint over part of its
    // neighbour where the given distance is less than the glyph's width.
    SetBkMode(spaced.dc, TRANSPARENT);
    ASSERT_TRUE(ExtTextOutA(spaced.dc, kX, kY, 0, nullptr, text, 5, dx));
    Canvas single(kWidth, kHeight, kBack);
    SelectObject(single.dc, stock);
    SetTextColor(single.dc, kInk);
    SetBkMode(single.dc, TRANSPARENT);
    int x = kX;
    for (int i = 0; i < 5; ++i) {
        // Drawn one at a time, the characters cannot be kerned against each other, so a match
        // shows that the given distances replace kerning in "AVA".
        ASSERT_TRUE(TextOutA(single.dc, x, kY, text + i, 1));
        x += dx[i];
    }
    EXPECT_EQ(DifferingPixels(ImageOf(spaced), ImageOf(single)), 0);
    // Two blank canvases would also match, so this makes sure that there was ink to compare.
    EXPECT_GT(single.Count(kInk, 0, 0, kWidth, kHeight), 20);
}

} // namespace
