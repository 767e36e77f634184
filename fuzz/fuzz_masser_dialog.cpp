// Fuzz target: the mass maker dialog through its real handler on the main window. One
// action per input line: type a text into one of the eight value fields, leave a field,
// choose a class, NEXT or FINISH.
// Promises after every action: every value the dialog hands to the builder (mass,
// position, velocity, radius) is finite, the mass at least 1e-40, the radius positive and
// at most 1e30 km, and each reads back from its field's last accepted text; the mass field
// shows what was typed only when that reads as a usable mass, else its last accepted text;
// a field left shows its last accepted text; the class stays one of the four. The bodies
// NEXT hands to the builder make a system whose values stay finite through a few passes (a
// pass that would not is refused and leaves the system as it was).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/gravity_window.h"
#include "app/mass_maker_dialog.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/units.h"
#include "core/value_bounds.h"
#include "fuzz/fuzz_support.h"
#include "platform/api.h"
#include "platform/testing.h"

namespace {

constexpr int kFields[8] = {IDC_MASSER_MASS, IDC_MASSER_X,  IDC_MASSER_Y,  IDC_MASSER_Z,
                            IDC_MASSER_VX,   IDC_MASSER_VY, IDC_MASSER_VZ, IDC_MASSER_RADIUS};
constexpr size_t kMaxText = 48; // longer than the 18 characters the dialog reads

GravityWindow* win = nullptr;
HWND dialog = nullptr;
int32_t builtCount = 0; // bodies made of this input's NEXTs

struct Snapshot {
    char dlgText[DLG_TEXT_SLOTS][DLG_TEXT_BYTES]; // the window's dialog texts, whole
    double values[8];
    int massClass;
};
Snapshot start;

double* Values(GravityWindow& w, int k) {
    double* v[8] = {&w.newMass, &w.newX,  &w.newY,  &w.newZ,
                    &w.newVx,   &w.newVy, &w.newVz, &w.newRadius};
    return v[k];
}

Snapshot Take() {
    Snapshot s;
    std::memcpy(s.dlgText, win->dlgText, sizeof s.dlgText);
    for (int k = 0; k < 8; ++k)
        s.values[k] = *Values(*win, k);
    s.massClass = massClass;
    return s;
}

// The opening state again (its random proposals fixed once), so an input replays alone.
void Reset() {
    std::memcpy(win->dlgText, start.dlgText, sizeof start.dlgText);
    for (int k = 0; k < 8; ++k)
        *Values(*win, k) = start.values[k];
    massClass = start.massClass;
    CheckRadioButton(dialog, IDC_MASSER_STAR, IDC_MASSER_DEBRIS, IDC_MASSER_STAR + massClass);
    for (int k = 7; k >= 0; --k)
        SetDlgItemTextA(dialog, kFields[k], AcceptedText(win->dlgText, kFields[k]));
}

void Command(int id, WORD code) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void CheckValues(const std::string& step) {
    FUZZ_CHECK(massClass >= 0 && massClass <= 3, step + ": class " + std::to_string(massClass));
    for (int k = 0; k < 8; ++k) {
        const double v = *Values(*win, k);
        const std::string field = step + ": field " + std::to_string(kFields[k]);
        FUZZ_CHECK(std::isfinite(v), field + " holds " + std::to_string(v));
        const char* slot = AcceptedText(win->dlgText, kFields[k]);
        FUZZ_CHECK(std::memchr(slot, '\0', DLG_TEXT_BYTES) != nullptr,
                   field + ": slot not terminated");
        const double back = FuzzReadDouble(slot);
        FUZZ_CHECK(std::fabs(back - v) <= 1e-3 * std::fabs(v) + 1e-300,
                   field + " holds " + std::to_string(v) + " but its accepted text is \"" + slot +
                       "\"");
    }
    FUZZ_CHECK(win->newMass >= 1e-40, step + ": mass " + std::to_string(win->newMass));
    FUZZ_CHECK(win->newRadius > 0.0 && win->newRadius <= MAX_BODY_RADIUS,
               step + ": radius " + std::to_string(win->newRadius));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    win = &FuzzMainWindow();
    dialog = CreateDialogParamA(win->hInstance, MAKEINTRESOURCEA(MASS_MAKER_DIALOG), win->hWnd,
                                MasserDlgProc, 0);
    FUZZ_CHECK(dialog != nullptr, "the mass maker dialog was not created");
    start = Take();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reset();
    MassList built;
    builtCount = 0;
    int n = 0;
    for (const std::string& line : FuzzLines(data, size, 64)) {
        if (line.size() < 2)
            continue;
        const std::string step = "step " + std::to_string(++n);
        const int which = static_cast<unsigned char>(line[1]);
        switch (static_cast<unsigned char>(line[0]) % 5) {
        case 0: { // type into a field (the mass is screened at once)
            const int k = which % 8;
            const std::string bytes = FuzzFieldText(line, 2, kMaxText);
            SetDlgItemTextA(dialog, kFields[k], bytes.c_str());
            const std::string text = TestTextAsShown(bytes); // what the field holds
            const std::string shown = FuzzItemText(dialog, kFields[k]);
            if (k == 0 && shown != AcceptedText(win->dlgText, IDC_MASSER_MASS)) {
                FUZZ_CHECK(shown == text, step + ": mass field shows \"" + shown + "\"");
                const double v = FuzzReadDouble(text.substr(0, 18).c_str());
                FUZZ_CHECK(text.empty() || (std::isfinite(v) && v >= 1e-40),
                           step + ": mass field kept \"" + text + "\"");
            }
            break;
        }
        case 1: { // leave a field
            const int k = which % 8;
            const bool empty = FuzzItemText(dialog, kFields[k]).empty();
            Command(kFields[k], EN_KILLFOCUS);
            if (!empty)
                FUZZ_CHECK(FuzzItemText(dialog, kFields[k]) ==
                               AcceptedText(win->dlgText, kFields[k]),
                           step + ": a field left does not show its accepted text");
            break;
        }
        case 2: { // a class option
            const int id = IDC_MASSER_STAR + which % 4;
            CheckRadioButton(dialog, IDC_MASSER_STAR, IDC_MASSER_DEBRIS, id);
            Command(id, BN_CLICKED);
            FUZZ_CHECK(massClass == id - IDC_MASSER_STAR, step + ": class not taken");
            break;
        }
        case 3: {
            // The builder makes a body of what NEXT accepted (when every field held a text).
            const bool filled = [] {
                for (int id : kFields)
                    if (FuzzItemText(dialog, id).empty())
                        return false;
                return true;
            }();
            Command(IDC_MASSER_NEXT, BN_CLICKED);
            if (filled)
                built.Add(MakeBody(massClass, JexPoint(win->newX, win->newY, win->newZ, true),
                                   JexSize(win->newVx, win->newVy, win->newVz, true), win->newMass,
                                   ++builtCount, win->newRadius)
                              .release());
            break;
        }
        default:
            Command(IDC_MASSER_FINISH, BN_CLICKED);
            break;
        }
        CheckValues(step);
    }
    FuzzRunPasses(built, 3, "the bodies made");
    // What the loop would do before the next user action: deliver what the actions queued.
    TestRunUntilIdle();
    return 0;
}
