// Jex_WinObject's drawing services: the bar strips, the status texts, the default paint
// and the splash picture.
#include <cstring>

#include "framework/jex_heap.h"
#include "framework/jex_memdc.h"
#include "framework/jex_winobject.h"
#include "framework/splash_window.h"
#include "view/colours.h"

namespace {

constexpr COLORREF STATUS_BACKGROUND = 0xC0C0C0; // light grey, behind opaque status text
constexpr int STATUS_BITMAP_ROWS = 20;
constexpr int CAP = 5;                 // width of the tool-bar strip's end caps, pixels
constexpr UINT SPLASH_LIFETIME = 2500; // ms

const char DEFAULT_PAINT_TEXT[] =
    "Derive an object and OverWrite Paint() !!! \n On with the show, this is it!";

HBITMAP LoadPicture(HINSTANCE instance, int number) {
    return static_cast<HBITMAP>(
        LoadImageA(instance, MAKEINTRESOURCEA(number), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

// Selects `object` and remembers the first object it displaced, to put back at the end.
void SelectKeepingFirst(HDC dc, HGDIOBJ object, HGDIOBJ* first) {
    HGDIOBJ old = object ? SelectObject(dc, object) : nullptr;
    if (!*first)
        *first = old;
}

// Replaces an own text copy; a failed copy leaves the slot empty.
void ReplaceText(char** slot, const char* text) {
    JexFree(*slot);
    *slot = JexStrDup(text);
}

void DrawText(HDC dc, int x, int y, const char* text) {
    if (text)
        TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

} // namespace

void Jex_WinObject::Size(UINT, WPARAM, LPARAM) {
    RECT client{};
    GetClientRect(hWnd, &client);
    const int width = client.right - client.left;
    HDC window = GetDC(hWnd);
    HDC source = CreateCompatibleDC(window);
    HDC target = CreateCompatibleDC(window);
    HGDIOBJ sourceFirst = nullptr, targetFirst = nullptr;

    HBITMAP statusPicture = LoadPicture(hInstance, STATUS_STRIP_BITMAP);
    SelectKeepingFirst(source, statusPicture, &sourceFirst);
    if (hStatusBitmap)
        DeleteObject(hStatusBitmap);
    // 20 rows: when barHeight is larger, the rows beyond are lost.
    hStatusBitmap = CreateCompatibleBitmap(window, client.right, STATUS_BITMAP_ROWS);
    SelectKeepingFirst(target, hStatusBitmap, &targetFirst);
    if (statusPicture && hStatusBitmap)
        StretchBlt(target, 0, 0, width, barHeight, source, 0, 0, 720, 30, SRCCOPY);

    HBITMAP toolPicture = LoadPicture(hInstance, TOOLBAR_STRIP_BITMAP);
    SelectKeepingFirst(source, toolPicture, &sourceFirst);
    if (hToolBarBitmap)
        DeleteObject(hToolBarBitmap);
    hToolBarBitmap = CreateCompatibleBitmap(window, client.right, barHeight);
    SelectKeepingFirst(target, hToolBarBitmap, &targetFirst);
    if (toolPicture && hToolBarBitmap) {
        BitBlt(target, 0, 0, CAP, barHeight, source, 0, 0, SRCCOPY);
        StretchBlt(target, CAP, 0, client.right - CAP, barHeight, source, 6, 0, 20, 20, SRCCOPY);
        BitBlt(target, client.right - CAP, 0, CAP, barHeight, source, 59, 0, SRCCOPY);
    }

    if (sourceFirst)
        SelectObject(source, sourceFirst);
    if (targetFirst)
        SelectObject(target, targetFirst);
    DeleteDC(source);
    DeleteDC(target);
    ReleaseDC(hWnd, window);
    if (statusPicture)
        DeleteObject(statusPicture);
    if (toolPicture)
        DeleteObject(toolPicture);
}

void Jex_WinObject::DrawToolBar(HDC dc) {
    if (!toolBarOn)
        return;
    RECT client{};
    GetClientRect(hWnd, &client);
    BlitPicture(dc, 0, client.top, client.right - client.left, barHeight, hToolBarBitmap);
}

void Jex_WinObject::BlastStatusLine(HDC dc) {
    RECT client{};
    GetClientRect(hWnd, &client);
    BlitPicture(dc, 0, client.bottom - barHeight, client.right - client.left, barHeight,
                hStatusBitmap);
}

int Jex_WinObject::StatusY() const {
    RECT client{};
    GetClientRect(hWnd, &client);
    return client.bottom - barHeight + (barHeight - textHeight) / 2;
}

void Jex_WinObject::DrawStatusTexts(HDC dc, const char* left, const char* centre,
                                    const char* right) {
    BlastStatusLine(dc);
    // The stock proportional font at the status font's size.
    LOGFONTA font{};
    GetObjectA(GetStockObject(ANSI_VAR_FONT), sizeof font, &font);
    font.lfHeight = ncMetrics.lfStatusFont.lfHeight;
    font.lfWidth = ncMetrics.lfStatusFont.lfWidth;
    HFONT statusFont = CreateFontIndirectA(&font);
    HGDIOBJ oldFont = statusFont ? SelectObject(dc, statusFont) : nullptr;

    SetTextColor(dc, shade[0]);
    SetBkColor(dc, STATUS_BACKGROUND);
    RECT client{};
    GetClientRect(hWnd, &client);
    const int y = StatusY();
    DrawText(dc, 10, y, left);
    DrawText(dc, statusTextX + statusTextX / 10, y, centre);
    DrawText(dc, client.right + statusTextX / 10 - statusTextX, y, right);

    if (statusFont) {
        if (oldFont)
            SelectObject(dc, oldFont);
        DeleteObject(statusFont);
    }
}

void Jex_WinObject::SetStatus(HDC dc, const char* text) {
    if (!statusLineOn)
        return;
    ReplaceText(&statusText, text);
    DrawStatusTexts(dc, nullptr, statusText, nullptr);
}

void Jex_WinObject::SetStatus(HDC dc, const char* left, const char* centre, const char* right) {
    if (!statusLineOn)
        return;
    ReplaceText(&statusLeftText, left);
    ReplaceText(&statusText, centre);
    ReplaceText(&statusRightText, right);
    DrawStatusTexts(dc, statusLeftText, statusText, statusRightText);
}

int Jex_WinObject::SetStatus(const char* text) {
    if (!statusLineOn)
        return 0;
    HDC dc = GetDC(hWnd);
    SetStatus(dc, text);
    return ReleaseDC(hWnd, dc);
}

int Jex_WinObject::SetStatus(const char* left, const char* centre, const char* right) {
    if (!statusLineOn)
        return 0;
    HDC dc = GetDC(hWnd);
    SetStatus(dc, left, centre, right);
    return ReleaseDC(hWnd, dc);
}

void Jex_WinObject::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hWnd, &ps);
    RECT client{};
    GetClientRect(hWnd, &client);
    BlitPicture(dc, client.left, client.top + barHeight, client.right, client.bottom - barHeight,
                hOpenerBitmap);
    SetTextColor(dc, shade[3]);
    SetBkMode(dc, TRANSPARENT);
    // One call: the line break is drawn as a character, not interpreted.
    TextOutA(dc, 20, 20, DEFAULT_PAINT_TEXT, static_cast<int>(sizeof DEFAULT_PAINT_TEXT - 1));
    if (toolBarOn)
        DrawToolBar(dc);
    if (statusLineOn) {
        SetTextColor(dc, shade[0]);
        SetBkMode(dc, TRANSPARENT);
        SetStatus(dc, strings[0]);
        SetBkMode(dc, OPAQUE);
    }
    EndPaint(hWnd, &ps);
}

void Jex_WinObject::OutputOpenerBMP() {
    // A 524 x 386 part of the splash, taken at (100, 0), shown at (150, 140) of the screen.
    constexpr int SX = 100, SY = 0, X = 150, Y = 140, WIDTH = 524, HEIGHT = 386;
    HDC screen = GetDC(nullptr);
    BlitPicture(screen, X, Y, WIDTH, HEIGHT, hOpenerBitmap, SX, SY);
    ReleaseDC(nullptr, screen);
    // A desktop of our platform does not let a program draw on the whole screen (what the
    // screen context receives is never shown), so the same picture also appears, at the
    // same place, in a borderless window that closes itself after a moment.
    ShowSplashWindow(hInstance, hOpenerBitmap, SX, SY, X, Y, WIDTH, HEIGHT, SPLASH_LIFETIME);
}
