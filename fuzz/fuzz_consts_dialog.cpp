// Fuzz targets of the constants dialog, through its real handler on the main window:
//  fuzz_consts_dialog  a sequence of actions, one per input line: type a text into one
//                      of the number edits, leave the G edit, choose a system or a
//                      resolution option;
//  fuzz_consts_ok      the OK path: the lines are the texts of edits 16, 17, 18, 19, 29,
//                      30 and 31, then OK. Byte 0 of the first line picks the mode: view,
//                      view with the G edit enabled (user system), or new system, where OK
//                      builds it and each mass maker it opens is answered NEXT a few times
//                      (byte 1) and then FINISH.
// Promises after every action: G is finite and at least 1e-22, the resolution is one of
// the three offered, the conversion factors are finite and positive, the timing values
// at least 1; every edit shows either what was typed (and then reads as a finite
// number) or its last accepted text; every text slot is terminated. A system OK builds
// holds finite values and keeps them through a few passes (a pass that would not is
// refused and leaves the system as it was).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/constants_dialog.h"
#include "app/gravity_window.h"
#include "app/mass_maker_dialog.h"
#include "core/mass_list.h"
#include "core/units.h"
#include "fuzz/fuzz_support.h"
#include "platform/api.h"
#include "platform/testing.h"

#ifndef CONSTS_OK_PATH
#define CONSTS_OK_PATH 0
#endif

namespace {

constexpr int kEdits[7] = {IDC_CONST_G,      IDC_CONST_SECONDS, IDC_CONST_METERS, IDC_CONST_KG,
                           IDC_CONST_PERIOD, IDC_CONST_LOOPS,   IDC_CONST_MCNT};
constexpr int kSystems[4] = {IDC_CONST_STELLAR, IDC_CONST_PLANETARY, IDC_CONST_SATELLITE,
                             IDC_CONST_USER};
constexpr int kResolutions[3] = {IDC_CONST_RES_10000, IDC_CONST_RES_1000, IDC_CONST_RES_100};
constexpr size_t kMaxText = 48; // longer than the 18 characters the dialog reads
constexpr int kPassBodies = 64; // passes are run only on new systems this small

// The window's dialog state and the unit values as start-up left them.
struct Snapshot {
    char dlgText[DLG_TEXT_SLOTS][DLG_TEXT_BYTES];
    double gValue, secondsPerUnit, metersPerUnit, kgPerUnit;
    int dlgTimerInterval, dlgLoopsPerTick, dlgMassCount;
    unsigned timerInterval;
    int loopsPerTick, massCount;
    double G, cv, cnv, cnvs, cnvmass;
    int sysUnits, massClass;
};

Snapshot Take(const GravityWindow& w) {
    Snapshot s;
    std::memcpy(s.dlgText, w.dlgText, sizeof s.dlgText);
    s.gValue = w.gValue;
    s.secondsPerUnit = w.secondsPerUnit;
    s.metersPerUnit = w.metersPerUnit;
    s.kgPerUnit = w.kgPerUnit;
    s.dlgTimerInterval = w.dlgTimerInterval;
    s.dlgLoopsPerTick = w.dlgLoopsPerTick;
    s.dlgMassCount = w.dlgMassCount;
    s.timerInterval = w.timerInterval;
    s.loopsPerTick = w.loopsPerTick;
    s.massCount = w.massCount;
    s.G = G;
    s.cv = cv;
    s.cnv = cnv;
    s.cnvs = cnvs;
    s.cnvmass = cnvmass;
    s.sysUnits = sysUnits;
    s.massClass = massClass;
    return s;
}

void Put(GravityWindow& w, const Snapshot& s) {
    std::memcpy(w.dlgText, s.dlgText, sizeof s.dlgText);
    w.gValue = s.gValue;
    w.secondsPerUnit = s.secondsPerUnit;
    w.metersPerUnit = s.metersPerUnit;
    w.kgPerUnit = s.kgPerUnit;
    w.dlgTimerInterval = s.dlgTimerInterval;
    w.dlgLoopsPerTick = s.dlgLoopsPerTick;
    w.dlgMassCount = s.dlgMassCount;
    w.timerInterval = s.timerInterval;
    w.loopsPerTick = s.loopsPerTick;
    w.massCount = s.massCount;
    G = s.G;
    cv = s.cv;
    cnv = s.cnv;
    cnvs = s.cnvs;
    cnvmass = s.cnvmass;
    sysUnits = s.sysUnits;
    massClass = s.massClass;
}

GravityWindow* win = nullptr;
HWND dialog = nullptr;
Snapshot start;

// Fresh dialog for every input, so that an input replays alone: the start-up state,
// initialised again, in view mode (edit 31 disabled); enabled again after a build
// disabled it.
void Reset() {
    Put(*win, start);
    SendMessageA(dialog, WM_INITDIALOG, 0, 0);
    EnableWindow(dialog, TRUE);
    EnableWindow(GetDlgItem(dialog, IDC_CONST_MCNT), FALSE);
}

void Command(int id, WORD code) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Choose(int id, int first, int last) {
    CheckRadioButton(dialog, first, last, id);
    Command(id, BN_CLICKED);
}

bool LooksNumeric(const std::string& t) {
    for (char ch : t)
        if ((ch >= '0' && ch <= '9') || ch == 'E' || ch == 'e' || ch == '+' || ch == '-')
            return true;
    return false;
}

std::string Read18(const std::string& t) {
    return t.substr(0, 18);
}

void CheckValues(const std::string& step) {
    FUZZ_CHECK(std::isfinite(G) && G >= 1e-22, step + ": G = " + std::to_string(G));
    FUZZ_CHECK(cv == 100.0 || cv == 1000.0 || cv == 10000.0, step + ": cv = " + std::to_string(cv));
    FUZZ_CHECK(std::isfinite(cnv) && cnv > 0 && std::isfinite(cnvs) && cnvs > 0 &&
                   std::isfinite(cnvmass) && cnvmass > 0,
               step + ": conversion factors");
    FUZZ_CHECK(win->timerInterval >= 1 && win->loopsPerTick >= 1, step + ": timing values");
    FUZZ_CHECK(win->massCount >= 0 && win->massCount <= MAX_NEW_MASS_COUNT, step + ": mass count");
    for (const auto& slot : win->dlgText)
        FUZZ_CHECK(std::memchr(slot, '\0', DLG_TEXT_BYTES) != nullptr,
                   step + ": a text slot is not terminated");
}

// Edit `k` shows what was typed or its last accepted text; a typed number edit text that
// stayed must read as a finite number.
void CheckEdit(int k, const std::string& typed, bool screened, const std::string& step) {
    const std::string shown = FuzzItemText(dialog, kEdits[k]);
    const std::string slot = AcceptedText(win->dlgText, kEdits[k]);
    FUZZ_CHECK(shown == typed || shown == slot,
               step + ": edit " + std::to_string(kEdits[k]) + " shows \"" + shown + "\"");
    if (screened && shown == typed && shown != slot && !typed.empty()) {
        const std::string read = Read18(typed);
        FUZZ_CHECK(LooksNumeric(read) && std::isfinite(FuzzReadDouble(read.c_str())),
                   step + ": edit " + std::to_string(kEdits[k]) + " kept \"" + typed + "\"");
    }
}

void RunActions(const std::vector<std::string>& lines) {
    int n = 0;
    for (const std::string& line : lines) {
        if (line.size() < 2)
            continue;
        const std::string step = "step " + std::to_string(++n);
        const int which = static_cast<unsigned char>(line[1]);
        switch (static_cast<unsigned char>(line[0]) % 4) {
        case 0: { // type into one of the four number edits (the change is screened)
            const int k = which % 4;
            const std::string bytes = FuzzFieldText(line, 2, kMaxText);
            SetDlgItemTextA(dialog, kEdits[k], bytes.c_str());
            CheckEdit(k, TestTextAsShown(bytes), true, step);
            break;
        }
        case 1: // leave the G edit
            Command(IDC_CONST_G, EN_KILLFOCUS);
            FUZZ_CHECK(FuzzItemText(dialog, IDC_CONST_G) == AcceptedText(win->dlgText, IDC_CONST_G),
                       step + ": G edit does not show its accepted text after leaving it");
            break;
        case 2:
            Choose(kSystems[which % 4], IDC_CONST_STELLAR, IDC_CONST_USER);
            break;
        default:
            Choose(kResolutions[which % 3], IDC_CONST_RES_10000, IDC_CONST_RES_100);
            break;
        }
        CheckValues(step);
    }
}

// Answers the mass makers a build opens, from inside their modal loops: NEXT with the
// proposed body `nextsLeft` times, then FINISH.
constexpr UINT_PTR kAnswerTimer = 4343;
int nextsLeft = 0;

void AnswerMassMaker(HWND, UINT, UINT_PTR, DWORD) {
    HWND masser = win->hMasserDlg;
    if (!masser || !IsWindowVisible(masser))
        return;
    const int id = nextsLeft-- > 0 ? IDC_MASSER_NEXT : IDC_MASSER_FINISH;
    SendMessageA(masser, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(masser, id)));
}

// The bodies of the list (text lines left out), each with finite values.
int CheckedBodies() {
    int n = 0;
    for (const Mass* b = win->massList ? win->massList->head : nullptr; b; b = b->next) {
        if (b->IsTextLine())
            continue;
        ++n;
        FUZZ_CHECK(std::isfinite(b->pos.fx) && std::isfinite(b->pos.fy) &&
                       std::isfinite(b->pos.fz) && std::isfinite(b->vel.fx) &&
                       std::isfinite(b->vel.fy) && std::isfinite(b->vel.fz) &&
                       std::isfinite(b->mass) && b->mass > 0 && std::isfinite(b->radius),
                   "body " + std::to_string(b->id) +
                       " of the new system holds a value that is not finite");
    }
    return n;
}

void RunOk(const std::vector<std::string>& lines) {
    if (lines.empty())
        return;
    const int mode = lines[0].empty() ? 0 : static_cast<unsigned char>(lines[0][0]) % 3;
    const bool userG = mode == 1 || (mode == 2 && lines[0].size() > 1 && (lines[0][1] & 4));
    const bool newSystem = mode == 2;
    if (newSystem) {
        // As a new system opens the dialog: with the count edit enabled.
        EnableWindow(GetDlgItem(dialog, IDC_CONST_MCNT), TRUE);
        nextsLeft = lines[0].size() > 1 ? static_cast<unsigned char>(lines[0][1]) % 4 : 0;
        SetTimer(win->hWnd, kAnswerTimer, 1, AnswerMassMaker);
    }
    // The user system enables the G edit (as a new system in user units does).
    if (userG)
        Choose(IDC_CONST_USER, IDC_CONST_STELLAR, IDC_CONST_USER);
    std::string typed[7];
    for (int k = 0; k < 7; ++k) {
        const std::string& line = k < static_cast<int>(lines.size()) ? lines[k] : std::string();
        typed[k] = FuzzFieldText(line, k == 0 ? 2 : 0, kMaxText);
        SetDlgItemTextA(dialog, kEdits[k], typed[k].c_str());
        typed[k] = FuzzItemText(dialog, kEdits[k]); // what stayed after the change screen
    }
    const double gBefore = G;
    const unsigned periodBefore = win->timerInterval;
    const int loopsBefore = win->loopsPerTick;
    Command(IDOK, BN_CLICKED);
    if (newSystem)
        KillTimer(win->hWnd, kAnswerTimer);
    CheckValues("OK");
    FUZZ_CHECK(!win->building, "still building after OK returned");
    // OK disables the dialog just before it builds.
    if (!IsWindowEnabled(dialog)) {
        FUZZ_CHECK(newSystem, "OK built a system in view mode");
        // A new system: the Solar System for a count of 0, else the count asked for.
        const int bodies = CheckedBodies();
        FUZZ_CHECK(bodies == win->massCount, "the new system holds " + std::to_string(bodies) +
                                                 " bodies, its count says " +
                                                 std::to_string(win->massCount));
        FUZZ_CHECK(win->massCount <= MAX_NEW_MASS_COUNT, "more bodies than the dialog allows");
        // And it runs: a few passes keep every value finite (on systems small enough for
        // the instrumented passes to stay quick).
        if (bodies <= kPassBodies)
            FuzzRunPasses(*win->massList, 3, "the new system");
    }
    for (int k : {0, 4, 5})
        CheckEdit(k, typed[k], false, "OK");
    if (G != gBefore) {
        FUZZ_CHECK(userG, "OK changed G with the G edit disabled");
        FUZZ_CHECK(G == FuzzReadDouble(Read18(typed[0]).c_str()), "OK set G to a value not typed");
    }
    if (win->timerInterval != periodBefore)
        FUZZ_CHECK(static_cast<long>(win->timerInterval) ==
                       std::strtol(Read18(typed[4]).c_str(), nullptr, 10),
                   "OK set a period not typed");
    if (win->loopsPerTick != loopsBefore)
        FUZZ_CHECK(win->loopsPerTick == std::strtol(Read18(typed[5]).c_str(), nullptr, 10),
                   "OK set passes per tick not typed");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    win = &FuzzMainWindow();
    dialog = win->hConstDlg;
    start = Take(*win);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reset();
    const std::vector<std::string> lines = FuzzLines(data, size, CONSTS_OK_PATH ? 7 : 64);
    if (CONSTS_OK_PATH)
        RunOk(lines);
    else
        RunActions(lines);
    // What the loop would do before the next user action: deliver what the actions queued.
    TestRunUntilIdle();
    return 0;
}
