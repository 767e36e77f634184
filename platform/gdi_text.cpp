// Text output: TextOutA, ExtTextOutA and text extents, in the DC's font and colours.
#include <QFontMetrics>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/gdi_internal.h"

using namespace gdi;

namespace {

int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// The characters to draw: at most `length`, and never past a NUL, so that a length larger
// than the text cannot read beyond it. Bytes are Latin-1.
QString TextOf(const char* text, size_t length) {
  return QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, length)));
}

// Draws `str` with its top-left corner at (x, y); in opaque mode the text cell is first
// filled with the background colour. `clip`, when given, bounds everything drawn.
BOOL DrawTextAt(PlatDC* d, int x, int y, const QString& str, const RECT* clip, const INT* dx) {
  QImage* image = TargetOf(d);
  if (!image) return FALSE;
  if (str.isEmpty()) return TRUE;
  const QFont& font = FontOf(d)->font;
  const QFontMetrics metrics(font);
  int64_t advance = 0;
  if (dx) {
    for (qsizetype i = 0; i < str.size(); ++i) advance += dx[i];
  } else {
    advance = metrics.horizontalAdvance(str);
  }
  QRect bounds(0, 0, image->width(), image->height());
  if (clip) bounds &= QRect(QPoint(clip->left, clip->top), QPoint(clip->right - 1, clip->bottom - 1));
  if (bounds.isEmpty()) return TRUE;
  if (d->bkMode == OPAQUE) {
    const QRect cell = QRect(x, y, ClampToInt(std::max<int64_t>(advance, 0)), metrics.height()) & bounds;
    if (!cell.isEmpty())
      FillBox(SurfaceOf(*image), cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1, PixelOf(d->bkColor));
  }
  QPainter painter(image);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setClipRect(bounds);
  painter.setFont(font);
  painter.setPen(ToQColor(d->textColor));
  const int baseline = y + metrics.ascent();
  if (!dx) {
    painter.drawText(x, baseline, str);
  } else {
    int64_t at = x;
    for (qsizetype i = 0; i < str.size(); ++i) {
      painter.drawText(QPoint(ClampToInt(at), baseline), QString(str[i]));
      at += dx[i];
    }
  }
  return TRUE;
}

}  // namespace

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  PlatDC* d = DcOf(dc);
  if (!d || length < 0 || (!text && length > 0)) return FALSE;
  if (length == 0) return TargetOf(d) ? TRUE : FALSE;
  return DrawTextAt(d, x, y, TextOf(text, static_cast<size_t>(length)), nullptr, nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
  PlatDC* d = DcOf(dc);
  if (!d || (!text && length > 0)) return FALSE;
  QImage* image = TargetOf(d);
  if (!image) return FALSE;
  if ((options & ETO_OPAQUE) && rect) {
    RECT r = *rect;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    FillBox(SurfaceOf(*image), r.left, r.top, r.right, r.bottom, PixelOf(d->bkColor));
  }
  if (length == 0) return TRUE;
  return DrawTextAt(d, x, y, TextOf(text, length), (options & ETO_CLIPPED) ? rect : nullptr, dx);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
  PlatDC* d = DcOf(dc);
  if (!d || !size || length < 0 || (!text && length > 0)) return FALSE;
  const QFontMetrics metrics(FontOf(d)->font);
  const QString str = length > 0 ? TextOf(text, static_cast<size_t>(length)) : QString();
  *size = SIZE{metrics.horizontalAdvance(str), metrics.height()};
  return TRUE;
}
