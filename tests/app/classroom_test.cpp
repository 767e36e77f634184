// The classroom in the real main window: File > Build New System > Classic Systems builds each
// system with its units, method, camera and followed body; View > Orbit of the picked body
// draws the picked body's orbit beside the data page, live; View > Kepler's Law gives the
// Sun's G M from the planets' measured periods; the energy plot's second view draws the
// kinetic, potential and total energy in joules and saves what it shows; View > Check
// Convergence runs the finer copy alongside and says its verdict.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "build/classic_systems.h"
#include "core/convergence_check.h"
#include "core/gauss_radau.h"
#include "core/gravity_setting.h"
#include "core/kinds.h"
#include "core/method_table.h"
#include "core/readout_units.h"
#include "core/relativity.h"
#include "tests/app/app_window_fixture.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/pens.h"
#include "view/scene.h"

namespace {

class Classroom : public AppWindowTest {
  protected:
    void TearDown() override {
        gaussRadauEpsilon = GAUSS_RADAU_EPSILON;
        AppWindowTest::TearDown();
    }
    void Choose(int command) {
        ASSERT_TRUE(TestChooseMenuItem(window->hWnd, command)) << command;
        TestRunUntilIdle();
    }
    void Build(const char* name) {
        const ClassicSystem* s = FindClassicSystem(name);
        ASSERT_NE(s, nullptr);
        Choose(CMD_CLASSIC_SYSTEM + static_cast<int>(s - CLASSIC_SYSTEMS));
    }
    // The body of that name in the list, or null.
    Mass* Named(const std::string& name) {
        for (Mass* o = window->massList->head; o; o = o->next)
            if (!o->IsTextLine() && o->name == name)
                return o;
        return nullptr;
    }
    std::string MenuLine(const std::string& start) {
        for (const std::string& line : TestMenuLines(window->hWnd))
            if (line.find(start) != std::string::npos)
                return line;
        return "";
    }
    // `passes` passes in whole ticks, as the running window makes them.
    void Run(int passes) {
        window->loopsPerTick = passes;
        SingleStep(*window);
        FinishTick();
    }
    // The panel colour's pixels of the window in the scene's top left or top right corner.
    int PanelPixels(bool right) {
        const int x0 = right ? static_cast<int>(hMargin) - 320 : 0;
        const int top = window->barHeight + static_cast<int>(barsHeight);
        return CountWindowPixels(shade[PANEL_BRUSH], x0, top, x0 + 320, top + 110);
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Classroom, EachClassicSystemIsBuiltAsItsRowSays) {
    for (const ClassicSystem& s : CLASSIC_SYSTEMS) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(MenuLine(s.title), std::string("      ") + s.title) << "its menu item";
        method = METHOD_HEUN;
        relativity = RELATIVITY_SUN; // as the Solar System on a date leaves it
        Choose(CMD_TREE_GRAVITY);    // on, as a system of many bodies leaves it
        ASSERT_EQ(gravitySetting.mode, GRAVITY_TREE);
        Build(s.name);
        EXPECT_EQ(sysUnits, s.units);
        EXPECT_EQ(G, FindUnitSystem(s.units)->g);
        EXPECT_EQ(method, s.method);
        EXPECT_EQ(relativity, RELATIVITY_NONE) << "Newton's gravity alone";
        EXPECT_EQ(MenuLine(RELATIVITY_ITEM).find("(checked)"), std::string::npos)
            << MenuLine(RELATIVITY_ITEM);
        EXPECT_EQ(gravitySetting.mode, GRAVITY_DIRECT) << "on the exact pairs";
        EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_TREE_GRAVITY), 0);
        EXPECT_EQ(cv, s.camera.cv);
        EXPECT_EQ(window->massList->scale, s.camera.scale);
        EXPECT_EQ(window->totalSteps, 0);
        EXPECT_FALSE(window->timerRunning) << "a build leaves the motion paused";
        // Its bodies, and the two text lines.
        MassList built;
        ASSERT_TRUE(AddClassicSystem(built, s));
        EXPECT_EQ(window->massList->count, built.count + 2);
        EXPECT_EQ(window->massCount, built.count);
        // The constants dialog and the dvOpt menu show what is in force.
        EXPECT_EQ(IsDlgButtonChecked(window->hConstDlg, s.units == UNITS_PLANETARY
                                                            ? IDC_CONST_PLANETARY
                                                            : IDC_CONST_SATELLITE),
                  BST_CHECKED);
        EXPECT_EQ(MenuLine(std::string("  ") + MethodOf(s.method).statusName + " ("),
                  std::string("  ") + MethodOf(s.method).statusName + " (checked)");
        const PhysicsOverlay& physics = RunOf(*window).Physics();
        if (s.camera.follow) {
            const Mass* body = Named(s.camera.follow);
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(physics.Selected(), body->id);
            EXPECT_TRUE(physics.Following());
        } else {
            EXPECT_EQ(physics.Selected(), 0);
        }
        // It runs with that method and keeps every body.
        Run(10);
        EXPECT_EQ(window->totalSteps, 10);
        EXPECT_EQ(window->massList->merges.size(), 0u);
    }
    EXPECT_TRUE(TestMessageBoxLog().empty());
}

// The followed Earth is drawn at the scene's centre with the Moon beside it: every body of the
// system lies within the range of positions the view draws.
TEST_F(Classroom, TheEarthIsFollowedAndDrawnWithTheMoonBesideIt) {
    Build("earth-moon");
    Run(5);
    DrawCurrentFrame(*window);
    for (const char* name : {"Earth", "Moon"}) {
        const Mass* body = Named(name);
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(TooFarOut(*body)) << name;
    }
}

TEST_F(Classroom, TheOrbitPanelShowsThePickedBodysOrbitLive) {
    Build("kepler-third-law");
    EXPECT_EQ(MenuLine("&Orbit of the picked body"), "  &Orbit of the picked body");
    DrawCurrentFrame(*window);
    const int before = PanelPixels(true);
    Choose(CMD_ORBIT_PANEL);
    EXPECT_EQ(MenuLine("&Orbit of the picked body"), "  &Orbit of the picked body (checked)");
    OrbitPanel& panel = RunOf(*window).ClassroomViews().Orbit();
    EXPECT_TRUE(panel.Shown());
    EXPECT_EQ(panel.Lines(), std::vector<std::string>{"Orbit: click a body to pick it"})
        << "drawn at once, paused";
    EXPECT_GT(PanelPixels(true), before + 1000);

    RunOf(*window).Physics().Select(Named("Planet at 3 AU"));
    Run(100);
    std::vector<std::string> lines = panel.Lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("Planet at 3 AU about Sun (", 0), 0u) << lines[0];
    const double a = std::strtod(lines[1].c_str() + 3, nullptr);
    EXPECT_NEAR(a, 3.0, 1e-3) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 3), " AU");
    EXPECT_NE(lines[4].find(" d = 5.19"), std::string::npos) << lines[4] << ": 3^1.5 years";
    // Another pick, the next frame: its orbit.
    RunOf(*window).Physics().Select(Named("Planet at 5 AU"));
    Run(1);
    EXPECT_EQ(panel.Lines()[0].rfind("Planet at 5 AU about Sun (", 0), 0u);

    Choose(CMD_ORBIT_PANEL);
    EXPECT_FALSE(panel.Shown());
    EXPECT_EQ(PanelPixels(true), before);
}

// The kepler-third-law system for twelve years: each planet's measured period gives the Sun's
// G M within 1e-6 of G times its mass.
TEST_F(Classroom, KeplersLawGivesTheSunsGmFromTheMeasuredPeriods) {
    Build("kepler-third-law");
    Choose(CMD_KEPLER_LAW);
    KeplerLawWindow& kepler = RunOf(*window).ClassroomViews().KeplerLaw();
    ASSERT_NE(kepler.Dialog(), nullptr);
    EXPECT_TRUE(IsWindowVisible(kepler.Dialog()));
    const HWND list = GetDlgItem(kepler.Dialog(), IDC_KEPLER_LIST);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 7);
    char line[512];
    ListBoxItemText(list, 0, line, sizeof line);
    EXPECT_EQ(std::string(line).rfind("Sun: G\xC2\xB7M = 2.959", 0), 0u) << line;
    ListBoxItemText(list, 2, line, sizeof line);
    EXPECT_NE(std::string(line).find("measured after a turn"), std::string::npos) << line;

    for (int k = 0; k < 12; ++k)
        Run(366); // a year a tick: every pass is sampled
    kepler.Refresh();
    const std::regex relative(R"(\(([-+][0-9.]+e[-+][0-9]+)\)$)");
    for (int row = 1; row <= 5; ++row) {
        ListBoxItemText(list, row + 1, line, sizeof line);
        const std::string text = line;
        SCOPED_TRACE(text);
        EXPECT_EQ(text.rfind("Planet at " + std::to_string(row) + " AU: ", 0), 0u);
        EXPECT_NE(text.find(" turn"), std::string::npos);
        EXPECT_EQ(text.find("measured after a turn"), std::string::npos);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, relative));
        EXPECT_LT(std::fabs(std::stod(m[1].str())), 1e-6);
    }
    ASSERT_TRUE(TestClickDlgItem(kepler.Dialog(), IDCANCEL));
    TestRunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(kepler.Dialog()));
}

// The energies: three curves in joules whose total is the sum of the two others, shown by the
// option instead of the drift, and saved as the chart shown.
TEST_F(Classroom, TheEnergyPlotShowsKineticPotentialAndTotalEnergy) {
    Build("binary-planet");
    for (int i = 0; i < 6; ++i)
        Run(5);
    Choose(CMD_ENERGY_PLOT);
    EnergyPlotWindow& plot = RunOf(*window).EnergyPlot();
    const HWND dialog = plot.Dialog();
    EXPECT_TRUE(IsWindowVisible(plot.Chart()));
    EXPECT_FALSE(IsWindowVisible(plot.EnergiesChart()));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PLOT_SHOW_DRIFT), BST_CHECKED);
    ASSERT_TRUE(TestClickDlgItem(dialog, IDC_PLOT_SHOW_ENERGIES));
    TestRunUntilIdle();
    EXPECT_TRUE(plot.EnergiesShown());
    EXPECT_TRUE(IsWindowVisible(plot.EnergiesChart()));
    EXPECT_FALSE(IsWindowVisible(plot.Chart()));
    ASSERT_EQ(ChartSeriesCount(plot.EnergiesChart()), 3);
    EXPECT_EQ(ChartPointCount(plot.EnergiesChart(), 0), 6);

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("energies_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    TestChooseFile((dir / "energies.csv").string());
    ASSERT_TRUE(TestClickDlgItem(dialog, IDC_PLOT_SAVE_CSV));
    TestRunUntilIdle();
    std::istringstream rows(Read(dir / "energies.csv"));
    std::string header;
    std::getline(rows, header);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        header, m, std::regex(R"(series,step count \(1 step = 86400 s\),energy \(10\^(\d+) J\))")))
        << header;
    const double scale = std::pow(10.0, std::stoi(m[1].str()));
    EXPECT_EQ(scale, plot.EnergyScale());
    // The user guide documents the header of this view as it documents the drift's.
    EXPECT_NE(Read(GRAVITY_USER_GUIDE).find("`series,step count (1 step = 86400 s),energy (10^"),
              std::string::npos);
    // Rows by curve: K, U, E = K + U at each step, E the readout's energy in joules.
    std::vector<double> curves[3];
    std::string row;
    while (std::getline(rows, row)) {
        const int curve = row.rfind("K kinetic", 0) == 0     ? 0
                          : row.rfind("U potential", 0) == 0 ? 1
                          : row.rfind("E = K + U", 0) == 0   ? 2
                                                             : -1;
        ASSERT_GE(curve, 0) << row;
        curves[curve].push_back(std::stod(row.substr(row.rfind(',') + 1)));
    }
    ASSERT_EQ(curves[0].size(), 6u);
    ASSERT_EQ(curves[1].size(), 6u);
    ASSERT_EQ(curves[2].size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_GT(curves[0][i], 0.0);
        EXPECT_LT(curves[1][i], 0.0);
        EXPECT_NEAR(curves[0][i] + curves[1][i], curves[2][i], 1e-9 * std::fabs(curves[1][i]));
        EXPECT_GE(std::fabs(curves[1][i]), 10.0) << "between 10 and 100 units at the start";
    }
    const double now = UnitsInForce().Joules(RunOf(*window).Physics().Readout().Now().energy);
    EXPECT_NEAR(curves[2].back() * scale, now, 1e-9 * std::fabs(now));

    ASSERT_TRUE(TestClickDlgItem(dialog, IDC_PLOT_SHOW_DRIFT));
    TestRunUntilIdle();
    EXPECT_FALSE(plot.EnergiesShown());
    TestChooseFile((dir / "drift.csv").string());
    ASSERT_TRUE(TestClickDlgItem(dialog, IDC_PLOT_SAVE_CSV));
    TestRunUntilIdle();
    EXPECT_EQ(Read(dir / "drift.csv").rfind("series,step count (1 step = 86400 s),log10", 0), 0u);
    // A new run starts the energies afresh.
    Build("figure-eight");
    Run(1);
    EXPECT_EQ(ChartPointCount(plot.EnergiesChart(), 0), 1);
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(TestMessageBoxLog().empty());
}

// The check on the close binary: one pass a day of Leapfrog is not converged; Gauss-Radau, the
// system's own method, is; the panel says so in the scene's top left corner, live.
TEST_F(Classroom, CheckConvergenceSaysItsVerdictLive) {
    Build("binary-planet");
    RunCommand(*window, CMD_LEAPFROG);
    DrawCurrentFrame(*window);
    const int before = PanelPixels(false);
    Choose(CMD_CHECK_CONVERGENCE);
    EXPECT_EQ(MenuLine("Check Con&vergence"), "  Check Con&vergence (checked)");
    const ConvergenceCheck& check = RunOf(*window).ClassroomViews().Convergence();
    EXPECT_EQ(check.State(), ConvergenceState::WATCHING);
    EXPECT_GT(PanelPixels(false), before + 1000) << "drawn at once, paused";
    Run(200);
    EXPECT_GT(check.Difference(), NOT_CONVERGED_ABOVE);
    EXPECT_EQ(ConvergenceLines(check, window->massList->passes)[0],
              "Convergence: not converged: shorten the pass or change the method");
    EXPECT_EQ(check.Shadow()->passes, 400);

    // Another method starts the copy afresh from the system as it stands.
    RunCommand(*window, CMD_GAUSS_RADAU);
    Run(200);
    EXPECT_EQ(check.Restarts(), 1);
    EXPECT_LT(check.Difference(), CONVERGED_BELOW);
    EXPECT_EQ(ConvergenceLines(check, window->massList->passes)[0], "Convergence: converged");

    // A new system keeps the check on, from its start.
    Build("trojans");
    EXPECT_EQ(check.State(), ConvergenceState::WATCHING);
    EXPECT_EQ(check.Since(), 0);
    Choose(CMD_CHECK_CONVERGENCE);
    EXPECT_EQ(check.State(), ConvergenceState::OFF);
    EXPECT_EQ(MenuLine("Check Con&vergence"), "  Check Con&vergence");
    EXPECT_EQ(PanelPixels(false), before);
}

} // namespace
