// System values from the desktop: work area, non-client metrics, device caps, version, memory.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>

#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "platform/api_text.h"
#include "platform/gdi/gdi_internal.h"

namespace {

QRect ScreenGeometry(bool available) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return available ? screen->availableGeometry() : screen->geometry();
    return QRect(0, 0, 1024, 768); // no screen yet: a common desktop size
}

// The height given to captions, the tool bar and the status bar. The desktop's window manager
// draws real title bars, so the style's title-bar height stands in, kept within the range the
// program's bar pictures cover.
int CaptionHeight() {
    int height = 20;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        height = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return std::clamp(height, 18, 30);
}

// The desktop's user-interface font, and its character height in pixels.
QFont InterfaceFont() {
    return gdi::GuiReady() ? QGuiApplication::font() : QFont();
}

int PixelHeight(const QFont& font) {
    if (!gdi::GuiReady())
        return 12;
    if (font.pixelSize() > 0)
        return font.pixelSize();
    double dpi = 96.0;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    return std::max(1, static_cast<int>(std::lround(font.pointSizeF() * dpi / 72.0)));
}

LOGFONTA LogFontOf(const QFont& font) {
    LOGFONTA lf{};
    lf.lfHeight = -PixelHeight(font); // character height, as interface fonts are given
    lf.lfWidth = 0;                   // natural width
    lf.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // The family the font resolved to (fonts cannot be resolved before the application runs).
    CopyApiText(gdi::GuiReady() ? QFontInfo(font).family() : QStringLiteral("DejaVu Sans"),
                lf.lfFaceName, LF_FACESIZE);
    return lf;
}

int MenuHeight() {
    return (gdi::GuiReady() ? QFontMetrics(InterfaceFont()).height() : 14) + 8;
}

std::unordered_set<void*>& LocalBlocks() {
    static std::unordered_set<void*> blocks;
    return blocks;
}

} // namespace

BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID out, UINT /*winIni*/) {
    if (!out)
        return FALSE;
    switch (action) {
    case SPI_GETWORKAREA: {
        const QRect area = ScreenGeometry(true);
        *static_cast<RECT*>(out) =
            RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
        return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
        auto* metrics = static_cast<NONCLIENTMETRICSA*>(out);
        // The caller states the record's size, in the record and in `param`.
        if (metrics->cbSize != sizeof(NONCLIENTMETRICSA) ||
            (param != 0 && param != sizeof(NONCLIENTMETRICSA)))
            return FALSE;
        const LOGFONTA ui = LogFontOf(InterfaceFont());
        LOGFONTA caption = ui;
        caption.lfWeight = FW_BOLD;
        const int captionHeight = CaptionHeight();
        *metrics = NONCLIENTMETRICSA{};
        metrics->cbSize = sizeof(NONCLIENTMETRICSA);
        metrics->iBorderWidth = 1;
        metrics->iScrollWidth = 16;
        metrics->iScrollHeight = 16;
        metrics->iCaptionWidth = captionHeight;
        metrics->iCaptionHeight = captionHeight;
        metrics->lfCaptionFont = caption;
        metrics->iSmCaptionWidth = captionHeight - 4;
        metrics->iSmCaptionHeight = captionHeight - 4;
        metrics->lfSmCaptionFont = ui;
        metrics->iMenuWidth = MenuHeight();
        metrics->iMenuHeight = MenuHeight();
        metrics->lfMenuFont = ui;
        metrics->lfStatusFont = ui;
        metrics->lfMessageFont = ui;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

int GetDeviceCaps(HDC dc, int index) {
    if (!gdi::DcOf(dc))
        return 0;
    const QRect screen = ScreenGeometry(false);
    double dpi = 96.0;
    if (QScreen* s = QGuiApplication::primaryScreen())
        dpi = s->logicalDotsPerInch();
    switch (index) {
    case HORZRES:
        return screen.width();
    case VERTRES:
        return screen.height();
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return static_cast<int>(std::lround(dpi));
    case SIZEPALETTE:
        return 0; // true colour: no hardware palette
    default:
        return 0;
    }
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return ScreenGeometry(false).width();
    case SM_CYSCREEN:
        return ScreenGeometry(false).height();
    case SM_CYCAPTION:
        return CaptionHeight();
    case SM_CYMENU:
        return MenuHeight();
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

DWORD GetVersion() {
    // The running kernel's major and minor numbers; the high word is left 0.
    static const DWORD version = [] {
        utsname name{};
        unsigned major = 0, minor = 0;
        if (uname(&name) == 0) {
            char* end = nullptr;
            major = static_cast<unsigned>(std::strtoul(name.release, &end, 10));
            if (end && *end == '.')
                minor = static_cast<unsigned>(std::strtoul(end + 1, nullptr, 10));
        }
        return static_cast<DWORD>((std::min(major, 255u)) | (std::min(minor, 255u) << 8));
    }();
    return version;
}

HLOCAL LocalAlloc(UINT flags, size_t bytes) {
    // A zero-byte request still gives a distinct block that LocalFree accepts.
    void* block = (flags & LMEM_ZEROINIT) ? std::calloc(std::max<size_t>(bytes, 1), 1)
                                          : std::malloc(std::max<size_t>(bytes, 1));
    if (block)
        LocalBlocks().insert(block);
    return block;
}

HLOCAL LocalFree(HLOCAL memory) {
    if (!memory)
        return nullptr;
    // Only blocks from LocalAlloc are freed; anything else comes back as the failure.
    if (LocalBlocks().erase(memory) == 0)
        return memory;
    std::free(memory);
    return nullptr;
}
