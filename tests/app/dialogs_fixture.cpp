// The dialogs' test fixture: the main window started offscreen, and the modal script.
#include "tests/app/dialogs_fixture.h"

#include <deque>

#include "app/mass_maker_dialog.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "platform/testing.h"
#include "resources/gravity_resources.h"

namespace {

constexpr UINT_PTR kScriptTimer = 4242;
constexpr UINT kScriptPeriod = 5;  // ms

std::deque<ModalScript::Step> steps;
HWND scriptOwner = nullptr;
bool forcedFinish = false;

bool inStep = false;  // a step dispatching messages must not start the next one

void ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
  if (inStep) return;
  HWND dialog = TestActiveDialog();
  if (dialog == nullptr || !IsWindowVisible(dialog)) return;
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

}  // namespace

void ModalScript::Start(HWND owner, std::vector<Step> newSteps) {
  steps.assign(std::make_move_iterator(newSteps.begin()), std::make_move_iterator(newSteps.end()));
  forcedFinish = false;
  if (scriptOwner != owner) SetTimer(owner, kScriptTimer, kScriptPeriod, ScriptTick);
  scriptOwner = owner;
}

void ModalScript::Stop() {
  if (scriptOwner != nullptr) KillTimer(scriptOwner, kScriptTimer);
  scriptOwner = nullptr;
  steps.clear();
}

size_t ModalScript::Remaining() { return steps.size(); }
bool ModalScript::ForcedFinish() { return forcedFinish; }

void DialogsTest::SetUpTestSuite() {
  ASSERT_TRUE(StartOffscreenApplication());
  RegisterGravityResources();
}

void DialogsTest::SetUp() {
  ResetUnitsToLoadValues();
  method = 0;
  StarCount = 0;
  pageBase = 1;
  win = std::make_unique<GravityWindow>("Jex_Gravity", GetModuleHandleA(nullptr), nullptr, "",
                                        "Jex_GravityObj", SW_SHOWDEFAULT, 100, 101);
  // Run's start-up, without its loop.
  win->InitApplication();
  win->GetSysParamInfo();
  win->InitInstance();
  win->InitMainWindow();
  ASSERT_NE(win->hWnd, nullptr);
  win->InitOFileDlgStruct();
  win->InitSpecial();
  TestRunUntilIdle();
  ASSERT_NE(win->hConstDlg, nullptr);
  TestClearMessageBoxLog();
  // A mass maker that a test opens without working it is finished, not left to hang.
  ModalScript::Start(win->hWnd, {});
}

void DialogsTest::TearDown() {
  EXPECT_FALSE(ModalScript::ForcedFinish()) << "a mass maker was left open";
  ModalScript::Stop();
  if (win && IsWindow(win->hWnd)) DestroyWindow(win->hWnd);
  TestRunUntilIdle();
  win.reset();
  TestResetPlatform();
  ResetUnitsToLoadValues();
  method = 0;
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
  HDC dc = GetDC(win->hWnd);
  RECT client;
  GetClientRect(win->hWnd, &client);
  client.top += win->barHeight;
  COLORREF old = SetBkColor(dc, color);
  ExtTextOutA(dc, 0, client.top, ETO_OPAQUE, &client, "", 0, nullptr);
  SetBkColor(dc, old);
  ReleaseDC(win->hWnd, dc);
}

COLORREF DialogsTest::ClientPixel(int x, int y) {
  HDC dc = GetDC(win->hWnd);
  COLORREF c = TestGetPixel(dc, x, y);
  ReleaseDC(win->hWnd, dc);
  return c;
}

std::vector<Mass*> DialogsTest::Bodies() {
  std::vector<Mass*> bodies;
  if (win->massList == nullptr) return bodies;
  for (Mass* m = win->massList->head; m != nullptr; m = m->next) {
    if (!m->IsTextLine()) bodies.push_back(m);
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
