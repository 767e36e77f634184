// The offscreen platform, the main window and the input helpers of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "app/gravity_window.h"
#include "core/mass_list.h"
#include "core/system_description.h"
#include "core/system_file.h"
#include "platform/api.h"
#include "platform/testing.h"
#include "resources/gravity_resources.h"

// Later calls return at once, so each target can call this without knowing whether the platform is
// already up. A failed start aborts the process, so a caller that gets control back has a running
// platform.
void FuzzStartPlatform() {
    static bool started = false;
    if (started)
        return;
    // Must be set before the application starts, since Qt picks its platform plugin then. The last
    // argument 1 replaces a value already in the environment, so no run opens real windows.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!StartOffscreenApplication()) {
        std::fprintf(stderr, "fuzz: the offscreen platform did not start\n");
        std::abort();
    }
    started = true;
}

// The first call builds the window and aborts unless both the window and its constants dialog
// exist, so callers need not test either handle. Later calls return that same object, with
// whatever state earlier inputs left in it.
GravityWindow& FuzzMainWindow() {
    // Kept for the whole process and never destroyed: tearing the window down after Qt's
    // own exit handlers would only report their order as leaks.
    static GravityWindow* win = nullptr;
    if (win)
        return *win;
    FuzzStartPlatform();
    RegisterGravityResources();
    win = new GravityWindow("Jex_Gravity", GetModuleHandleA(nullptr), nullptr, "", "Jex_GravityObj",
                            SW_SHOWDEFAULT, 100, 101);
    win->InitApplication();
    win->GetSysParamInfo();
    win->InitInstance();
    win->InitMainWindow();
    if (!win->hWnd) {
        std::fprintf(stderr, "fuzz: the main window was not created\n");
        std::abort();
    }
    win->InitOFileDlgStruct();
    win->InitSpecial();
    // Queued work is run before the dialog handle is tested and before the first input.
    TestRunUntilIdle();
    if (!win->hConstDlg) {
        std::fprintf(stderr, "fuzz: the constants dialog was not created\n");
        std::abort();
    }
    return *win;
}

// Blank lines are kept as empty strings, and input past maxLines is dropped. With "a\n\nb" the
// result is "a", "", "b"; with maxLines 2 it is "a", "".
std::vector<std::string> FuzzLines(const uint8_t* data, size_t size, size_t maxLines) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size && lines.size() < maxLines; ++i) {
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(data[i]));
        }
    }
    // A last line without a newline still counts, while a closing newline adds no empty line.
    if (!line.empty() && lines.size() < maxLines)
        lines.push_back(line);
    return lines;
}

// NULs are skipped and do not count towards maxLength, so c_str() on the result shows the whole
// text. A start beyond the line's end gives an empty string.
std::string FuzzFieldText(const std::string& line, size_t from, size_t maxLength) {
    std::string text;
    for (size_t i = from; i < line.size() && text.size() < maxLength; ++i)
        if (line[i] != '\0')
            text.push_back(line[i]);
    return text;
}

// Text beyond 511 characters is cut by the buffer.
std::string FuzzItemText(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Reads the leading number as strtod does: "12abc" gives 12, a text without a number gives 0, and
// "1e999" gives infinity, which callers catch with isfinite.
double FuzzReadDouble(const char* text) {
    // The process keeps the desktop's locale, so a dialog that read numbers by it would
    // be caught; the reference reading is always the "C" one.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

namespace {

// The first body holding a value that is not finite, or null.
const Mass* NotFinite(const MassList& list) {
    for (const Mass* b = list.head; b; b = b->next) {
        if (b->IsTextLine())
            continue;
        for (double v : {b->pos.fx, b->pos.fy, b->pos.fz, b->prevPos.fx, b->prevPos.fy,
                         b->prevPos.fz, b->nextPos.fx, b->nextPos.fy, b->nextPos.fz, b->vel.fx,
                         b->vel.fy, b->vel.fz, b->mass, b->size, b->radius})
            if (!std::isfinite(v))
                return b;
    }
    return nullptr;
}

} // namespace

// Stops at the first refused pass: the system must be unchanged, so a second try has to be refused
// too and further passes would show nothing new.
void FuzzRunPasses(MassList& list, int passes, const std::string& what) {
    for (int pass = 1; pass <= passes; ++pass) {
        const std::string step = what + ", pass " + std::to_string(pass);
        // Taken before every pass, because whether it will be refused is known only afterwards.
        const std::string before = FormatSystemText(CaptureSystem(list, RunSettings{}));
        list.UpdateAll();
        const Mass* bad = NotFinite(list);
        FUZZ_CHECK(bad == nullptr, step + ": body " + std::to_string(bad ? bad->id : 0) +
                                       " holds a value that is not finite");
        if (!list.passRefused)
            continue;
        FUZZ_CHECK(FormatSystemText(CaptureSystem(list, RunSettings{})) == before,
                   step + ": a refused pass changed the system");
        list.UpdateAll();
        FUZZ_CHECK(list.passRefused, step + ": a refused pass ran when asked again");
        return;
    }
}

// The abort is what makes libFuzzer report the current input as a failure.
void FuzzFail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n  %s\n", what, detail.c_str());
    std::abort();
}
