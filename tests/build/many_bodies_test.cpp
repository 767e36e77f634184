// Systems of many bodies in the window: File > Build New System > "Star Cluster (Plummer)..."
// and "Colliding Galaxies..." through the count dialog, the refused counts, and the dvOpt item
// "Tree gravity (approximate)" following the gravity in force.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/gravity_window.h"
#include "build/galaxies.h"
#include "build/generated_system.h"
#include "build/plummer.h"
#include "core/gravity_setting.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_file.h"
#include "core/system_state.h"
#include "core/thread_pool.h"
#include "core/units.h"
#include "platform/testing.h"
#include "tests/app/dialogs_fixture.h"
#include "tests/app/gravity_window_testing.h"
#include "tests/scratch_folder.h"
#include "view/geometry.h"

namespace {

class ManyBodiesTest : public DialogsTest {
  protected:
    void TearDown() override {
        gravitySetting = GravitySetting{};
        DialogsTest::TearDown();
    }
    // Chooses the command with the count dialog worked by `steps`.
    void Build(UINT command, std::vector<ModalScript::Step> steps) {
        ModalScript::Start(window->hWnd, std::move(steps));
        PostMessageA(window->hWnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        TestRunUntilIdle();
        EXPECT_EQ(ModalScript::Remaining(), 0u);
    }
    // A step that types the count and the seed and clicks OK.
    static ModalScript::Step Enter(std::string count, std::string seed) {
        return [count, seed](HWND d) {
            TestTypeDlgItemText(d, IDC_COUNT_BODIES, count);
            TestTypeDlgItemText(d, IDC_COUNT_SEED, seed);
            TestClickDlgItem(d, IDOK);
        };
    }
    // The bodies in id order (text lines left out).
    std::vector<Mass*> ById() {
        std::vector<Mass*> bodies = Bodies();
        std::vector<Mass*> byId(bodies.size(), nullptr);
        for (Mass* b : bodies) {
            if (b->id >= 1 && b->id <= static_cast<int>(byId.size()))
                byId[static_cast<size_t>(b->id - 1)] = b;
        }
        return byId;
    }
    // Whether the bodies are the generated system's, body for body and bit for bit.
    ::testing::AssertionResult AreTheSystem(const GeneratedSystem& s) {
        const std::vector<Mass*> bodies = ById();
        if (bodies.size() != static_cast<size_t>(s.Count()))
            return ::testing::AssertionFailure() << bodies.size() << " bodies, not " << s.Count();
        for (size_t k = 0; k < bodies.size(); ++k) {
            const Mass* b = bodies[k];
            if (!b || b->kind != KIND_STAR || b->pos.fx != s.x[k] || b->pos.fy != s.y[k] ||
                b->pos.fz != s.z[k] || b->vel.fx != s.vx[k] || b->vel.fy != s.vy[k] ||
                b->vel.fz != s.vz[k] || b->mass != s.mass[k] || b->radius != s.radius[k])
                return ::testing::AssertionFailure() << "body " << k + 1 << " differs";
        }
        return ::testing::AssertionSuccess();
    }
};

// Each item asks for the count (its range stated) and the seed, then builds that system in the
// star cluster units, paused, with the tree gravity on, the system's softening and its item
// checked, and a camera that takes nine bodies in ten within the scene.
TEST_F(ManyBodiesTest, TheItemsBuildTheGeneratorsSystemsWithTheTreeOn) {
    struct Case {
        UINT command;
        const char* caption;
        int count;
        uint64_t seed;
    } cases[] = {{CMD_STAR_CLUSTER, "Star Cluster (Plummer)", 3000, 7},
                 {CMD_COLLIDING_GALAXIES, "Colliding Galaxies", 2000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        RunCommand(*window, CMD_RESUME);
        std::string caption, range;
        Build(c.command, {[&](HWND d) {
                              char text[100] = "";
                              GetWindowTextA(d, text, sizeof text);
                              caption = text;
                              range = ItemText(d, IDC_COUNT_RANGE);
                          },
                          Enter(std::to_string(c.count), std::to_string(c.seed))});
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(range, "Bodies, from 2 to 1000000:");
        GeneratedSystem want;
        if (c.command == CMD_STAR_CLUSTER) {
            ASSERT_TRUE(BuildPlummerSphere(c.count, c.seed, want));
        } else {
            ThreadPool pool(2);
            ASSERT_TRUE(BuildCollidingGalaxies(c.count, c.seed, GalaxyModel{}, want, pool));
        }
        EXPECT_TRUE(AreTheSystem(want));
        EXPECT_EQ(window->massList->count, c.count + 2); // and the two text lines
        EXPECT_EQ(window->massCount, c.count);
        EXPECT_EQ(sysUnits, UNITS_STAR_CLUSTER);
        EXPECT_EQ(IsDlgButtonChecked(window->hConstDlg, IDC_CONST_STELLAR), BST_CHECKED);
        EXPECT_EQ(gravitySetting, (GravitySetting{GRAVITY_TREE, 0.5, want.softening}));
        EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_TREE_GRAVITY), 1);
        EXPECT_EQ(window->timerRunning, 0);
        EXPECT_FALSE(window->building);
        const GeneratedCamera camera = CameraForGeneratedSystem(want, 0.4 * vMargin);
        EXPECT_EQ(cv, camera.cv);
        EXPECT_EQ(window->massList->scale, camera.scale);
        EXPECT_GE(cv, 1.0);
    }
}

// A count or seed out of its range, or not a whole number, is named in a message box with the
// range, and the dialog stays open on it; Cancel then builds nothing.
TEST_F(ManyBodiesTest, ARefusedCountKeepsTheDialogAndCancelBuildsNothing) {
    MassList* list = window->massList;
    const int count = list->count;
    struct Case {
        const char* count;
        const char* seed;
        const char* says;
    } cases[] = {
        {"1", "1", "the count must be a whole number from 2 to 1000000, not '1'"},
        {"1000001", "1", "from 2 to 1000000, not '1000001'"},
        {"many", "1", "not 'many'"},
        {"", "1", "not ''"},
        {"2.5", "1", "not '2.5'"},
        {"500", "-1", "the seed must be a whole number from 0 to 4294967295, not '-1'"},
        {"500", "4294967296", "not '4294967296'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count + std::string(" ") + c.seed);
        TestClearMessageBoxLog();
        bool open = false;
        Build(CMD_STAR_CLUSTER, {Enter(c.count, c.seed), [&open](HWND d) {
                                     open = d != nullptr; // still there after OK
                                     TestClickDlgItem(d, IDCANCEL);
                                 }});
        EXPECT_TRUE(open);
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        EXPECT_NE(TestMessageBoxLog()[0].text.find(c.says), std::string::npos)
            << TestMessageBoxLog()[0].text;
        EXPECT_EQ(TestMessageBoxLog()[0].caption, "Star Cluster (Plummer)");
        EXPECT_EQ(window->massList, list);
        EXPECT_EQ(list->count, count);
        EXPECT_EQ(gravitySetting.mode, GRAVITY_DIRECT);
    }
}

// The item turns the tree gravity on and off with its check mark; a system opened or built
// brings its own gravity, and the mark follows it.
TEST_F(ManyBodiesTest, TheTreeGravityItemFollowsTheGravityInForce) {
    ScratchFolder folder;
    EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_TREE_GRAVITY), 0);
    RunCommand(*window, CMD_TREE_GRAVITY);
    EXPECT_EQ(gravitySetting.mode, GRAVITY_TREE);
    EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_TREE_GRAVITY), 1);
    RunCommand(*window, CMD_TREE_GRAVITY);
    EXPECT_EQ(gravitySetting.mode, GRAVITY_DIRECT);
    EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_TREE_GRAVITY), 0);

    // Saved with the tree on, it opens with the tree on; a file of direct gravity turns it off.
    RunCommand(*window, CMD_TREE_GRAVITY);
    gravitySetting.theta = 0.7;
    SystemFileError error;
    const std::string tree = folder.Path() + "/tree.gravity";
    ASSERT_TRUE(WriteSystemFile(
        tree, CaptureSystem(*window->massList, GravityWindowTesting::CurrentRunSettings(*window)),
        error))
        << error.Text();
    RunCommand(*window, CMD_TREE_GRAVITY);
    gravitySetting.theta = 0.5;
    const std::string direct = folder.Path() + "/direct.gravity";
    ASSERT_TRUE(WriteSystemFile(
        direct, CaptureSystem(*window->massList, GravityWindowTesting::CurrentRunSettings(*window)),
        error))
        << error.Text();
    for (const auto& [path, mode, theta] :
         {std::tuple{tree, GRAVITY_TREE, 0.7}, std::tuple{direct, GRAVITY_DIRECT, 0.5}}) {
        SCOPED_TRACE(path);
        TestChooseFile(path);
        RunCommand(*window, CMD_OPEN_SYSTEM);
        EXPECT_EQ(gravitySetting.mode, mode);
        EXPECT_EQ(gravitySetting.theta, theta);
        EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_TREE_GRAVITY), mode == GRAVITY_TREE);
    }
}

} // namespace
