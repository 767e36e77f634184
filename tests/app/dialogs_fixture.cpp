// The dialogs' test fixture: the main window started offscreen, and the modal script.
#include "tests/app/dialogs_fixture.h"

#include <deque>

#include "app/mass_maker_dialog.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "platform/testing.h"

namespace {

constexpr UINT_PTR kScriptTimer = 4242;
constexpr UINT kScriptPeriod = 5; // ms

std::deque<ModalScript::Step> steps;
HWND scriptOwner = nullptr;
bool forcedFinish = false;

bool inStep = false; // a step dispatching messages must not start the next one

void ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
    if (inStep)
        return;
    HWND dialog = TestActiveDialog();
    if (dialog == nullptr || !IsWindowVisible(dialog))
        return;
    if (steps.empty()) {
        // A test that forgot to end the mass maker must not hang the run.
        if (GetDlgItem(dialog, IDC_MASSER_MASS) != nullptr) {
            forcedFinish = true;
            EndDialog(dialog, MASSER_RESULT_FINISH);
        }
        return;
    }
    ModalScript::Step step = std::move(steps.front());
    steps.pop_front();
    inStep = true;
    step(dialog);
    inStep = false;
}

} // namespace

void ModalScript::Start(HWND owner, std::vector<Step> newSteps) {
    steps.assign(std::make_move_iterator(newSteps.begin()),
                 std::make_move_iterator(newSteps.end()));
    forcedFinish = false;
    if (scriptOwner != owner)
        SetTimer(owner, kScriptTimer, kScriptPeriod, ScriptTick);
    scriptOwner = owner;
}

void ModalScript::Stop() {
    if (scriptOwner != nullptr)
        KillTimer(scriptOwner, kScriptTimer);
    scriptOwner = nullptr;
    steps.clear();
}

size_t ModalScript::Remaining() {
    return steps.size();
}
bool ModalScript::ForcedFinish() {
    return forcedFinish;
}

void DialogsTest::SetUp() {
    AppWindowTest::SetUp();
    ASSERT_NE(window->hConstDlg, nullptr);
    // A mass maker that a test opens without working it is finished, not left to hang.
    ModalScript::Start(window->hWnd, {});
}

void DialogsTest::TearDown() {
    EXPECT_FALSE(ModalScript::ForcedFinish()) << "a mass maker was left open";
    ModalScript::Stop();
    AppWindowTest::TearDown();
    ResetProcessState();
}

std::string DialogsTest::ItemText(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool DialogsTest::ItemEnabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

void DialogsTest::MarkClientArea(COLORREF color) {
    HDC dc = GetDC(window->hWnd);
    RECT client;
    GetClientRect(window->hWnd, &client);
    client.top += window->barHeight;
    COLORREF old = SetBkColor(dc, color);
    ExtTextOutA(dc, 0, client.top, ETO_OPAQUE, &client, "", 0, nullptr);
    SetBkColor(dc, old);
    ReleaseDC(window->hWnd, dc);
}

COLORREF DialogsTest::ClientPixel(int x, int y) {
    HDC dc = GetDC(window->hWnd);
    COLORREF c = TestGetPixel(dc, x, y);
    ReleaseDC(window->hWnd, dc);
    return c;
}

std::vector<Mass*> DialogsTest::Bodies() {
    std::vector<Mass*> bodies;
    if (window->massList == nullptr)
        return bodies;
    for (Mass* m = window->massList->head; m != nullptr; m = m->next) {
        if (!m->IsTextLine())
            bodies.push_back(m);
    }
    return bodies;
}

void DialogsTest::TypeAndLeave(HWND dialog, int id, const std::string& text, int next) {
    TestFocusDlgItem(dialog, id);
    TestRunUntilIdle();
    TestTypeDlgItemText(dialog, id, text);
    TestRunUntilIdle();
    TestFocusDlgItem(dialog, next);
    TestRunUntilIdle();
}
