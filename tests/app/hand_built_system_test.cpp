// A system built by hand in the mass maker, kept in a file and opened at the next start: the
// same bodies at the same step.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/gravity_window.h"
#include "app/mass_maker_dialog.h"
#include "core/system_file.h"
#include "tests/app/dialogs_fixture.h"
#include "tests/scratch_folder.h"

namespace {

class HandBuiltSystemTest : public DialogsTest {
  protected:
    // The system's text without its two text lines, which each build places for itself.
    std::string Bodies() {
        SystemDescription d =
            CaptureSystem(*window->massList, GravityWindowTesting::CurrentRunSettings(*window));
        d.objects.erase(std::remove_if(d.objects.begin(), d.objects.end(),
                                       [](const SystemObject& o) { return o.kind == KIND_TEXT; }),
                        d.objects.end());
        return FormatSystemText(d);
    }
    // A mass maker step that enters one body and takes it with NEXT.
    static ModalScript::Step Body(int kind, const char* mass, const char* x, const char* vy,
                                  const char* radius) {
        return [=](HWND d) {
            TestClickDlgItem(d, IDC_MASSER_STAR + kind);
            TestRunUntilIdle(); // the kind proposes its mass and radius first
            for (auto [id, text] :
                 {std::pair{IDC_MASSER_MASS, mass}, std::pair{IDC_MASSER_X, x},
                  std::pair{IDC_MASSER_Y, "0"}, std::pair{IDC_MASSER_Z, "0"},
                  std::pair{IDC_MASSER_VX, "0"}, std::pair{IDC_MASSER_VY, vy},
                  std::pair{IDC_MASSER_VZ, "0"}, std::pair{IDC_MASSER_RADIUS, radius}}) {
                TestFocusDlgItem(d, id);
                TestTypeDlgItemText(d, id, text);
            }
            TestFocusDlgItem(d, IDC_MASSER_MASS);
            TestClickDlgItem(d, IDC_MASSER_NEXT);
        };
    }

    ScratchFolder folder;
};

TEST_F(HandBuiltSystemTest, SavedQuitAndOpenedAtStartItShowsTheSameBodiesAtTheSameStep) {
    window->massCount = 2;
    // Radii the file could not hold snap back to the kind's proposal, so the system saves.
    ModalScript::Start(window->hWnd, {Body(KIND_STAR, "330000", "0", "0", "0"),
                                      Body(KIND_PLANET, "1", "1", "0.0172", "-6500")});
    window->BuildSystem();
    ASSERT_FALSE(ModalScript::ForcedFinish());
    ASSERT_EQ(window->massCount, 2);
    for (int i = 0; i < 3; ++i) {
        SingleStep(*window);
        ASSERT_TRUE(TestRunUntil([&] { return !RunOf(*window).TickUnderway(); }, 10000));
    }
    const std::string path = folder.Path() + "/by hand.gravity";
    TestChooseFile(path);
    window->MenuCommand(WM_COMMAND, CMD_SAVE_SYSTEM, 0);
    const std::string built = Bodies();
    ASSERT_NE(built.find("\nstar,1,330000,8e+05,"), std::string::npos) << built;
    ASSERT_NE(built.find("\nplanet,2,1,6500,"), std::string::npos) << built;

    DestroyWindow(window->hWnd); // Ctrl+Q
    window.reset();
    TestResetPlatform();
    ResetProcessState();
    window = MakeGravityWindow(path.c_str());
    ASSERT_TRUE(StartLikeRun(*window));
    TestRunUntilIdle();
    EXPECT_TRUE(TestMessageBoxLog().empty());
    EXPECT_EQ(Bodies(), built);
    EXPECT_EQ(window->totalSteps, 3);
    EXPECT_EQ(window->massCount, 2);
    DrawCurrentFrame(*window);
    EXPECT_EQ(std::string(window->strings[SLOT_STATUS]).rfind("T >> 3,", 0), 0u);
}

} // namespace
