// The energy plot window: curves per run and integrator, the samples, and saving the chart.
#include "app/energy_plot_window.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/integrator_name.h"
#include "app/run_host.h"
#include "core/conservation.h"
#include "platform/api.h"

namespace {

// Colours of the curves by their pair's place in the chart (COLORREF), so that every pair, two
// runs of one integrator too, has its own: energy, then momentum.
COLORREF CurveColour(int pair, bool momentum) {
    static const COLORREF energy[] = {RGB(220, 50, 40),  RGB(30, 90, 220), RGB(30, 150, 60),
                                      RGB(150, 60, 190), RGB(200, 130, 0), RGB(0, 150, 160)};
    static const COLORREF drift[] = {RGB(250, 160, 150), RGB(140, 180, 250), RGB(140, 210, 150),
                                     RGB(210, 160, 230), RGB(240, 200, 110), RGB(120, 210, 215)};
    const int i = pair >= 0 ? pair % 6 : 0;
    return momentum ? drift[i] : energy[i];
}

// The energy plot that made the last dialog: the one its procedure serves.
EnergyPlotWindow* dialogOwner = nullptr;

double LogDrift(double relative) {
    const double a = std::fabs(relative);
    return std::log10(a > EnergyPlotWindow::FLOOR ? a : EnergyPlotWindow::FLOOR);
}

} // namespace

EnergyPlotWindow::EnergyPlotWindow(RunHost& runHost, JexRecentFolders& folders)
    : host(runHost), csvFiles("CSV files", "csv", folders),
      pngFiles("PNG pictures", "png", folders) {}

EnergyPlotWindow::~EnergyPlotWindow() {
    if (dialogOwner == this)
        dialogOwner = nullptr;
    if (dialog && IsWindow(dialog))
        DestroyWindow(dialog);
}

INT_PTR EnergyPlotDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    return dialogOwner ? dialogOwner->Handle(dialog, message, w, l) : 0;
}

HWND EnergyPlotWindow::Chart() const {
    return dialog ? GetDlgItem(dialog, IDC_PLOT_CHART) : nullptr;
}

bool EnergyPlotWindow::Make() {
    if (dialog && IsWindow(dialog))
        return true;
    dialogOwner = this;
    dialog = CreateDialogParamA(host.Instance(), MAKEINTRESOURCEA(ENERGY_PLOT_DIALOG),
                                host.Window(), EnergyPlotDlgProc, 0);
    if (!dialog)
        return false;
    char axis[96];
    std::snprintf(axis, sizeof axis, "step count (1 step = %g s)",
                  host.CurrentRunSettings().secondsPerUnit);
    ChartSetTitles(Chart(),
                   "Energy and momentum drift: log10 |dE/E0| (integration) and "
                   "log10 |dP| / sum m|v|",
                   axis, "log10 |relative drift|");
    run = 0;
    runPending = true;
    curvesMethod = energyCurve = momentumCurve = -1;
    return true;
}

void EnergyPlotWindow::Show() {
    if (!Make()) {
        MessageBoxA(host.Window(), "Unable to open the energy plot window.", host.Caption(),
                    MB_ICONWARNING);
        return;
    }
    ShowWindow(dialog, SW_SHOW);
}

void EnergyPlotWindow::StartCurves(int integrator) {
    const HWND chart = Chart();
    if (ChartSeriesCount(chart) + 2 > MAX_SERIES) {
        ChartClear(chart);
        run = runPending ? 0 : 1;
    }
    if (runPending) {
        ++run;
        runPending = false;
    }
    char energy[96], momentum[96];
    const char* name = IntegratorName(integrator);
    std::snprintf(energy, sizeof energy, "%s %d: dE/E0", name, run);
    std::snprintf(momentum, sizeof momentum, "%s %d: dP", name, run);
    const int pair = ChartSeriesCount(chart) / 2;
    energyCurve = ChartAddSeries(chart, energy, CurveColour(pair, false));
    momentumCurve = ChartAddSeries(chart, momentum, CurveColour(pair, true));
    curvesMethod = integrator;
}

void EnergyPlotWindow::Sample(int64_t step, const ConservationDrift& drift, int integrator) {
    if (!Make())
        return;
    if (runPending || integrator != curvesMethod || energyCurve < 0)
        StartCurves(integrator);
    else if (step == lastStep)
        return; // a frame that made no pass
    lastStep = step;
    const double x = static_cast<double>(step);
    if (!std::isnan(drift.energy))
        ChartAddPoint(Chart(), energyCurve, x, LogDrift(drift.energy));
    if (!std::isnan(drift.momentum))
        ChartAddPoint(Chart(), momentumCurve, x, LogDrift(drift.momentum));
}

void EnergyPlotWindow::Save(bool png) {
    JexFileChooser& files = png ? pngFiles : csvFiles;
    const char* path = files.ChooseToSave(
        dialog, png ? "Save the energy plot as PNG" : "Save the energy plot as CSV",
        png ? "energy-plot.png" : "energy-plot.csv");
    if (!path)
        return; // cancelled, or the chooser said why
    const BOOL saved = png ? ChartSavePng(Chart(), path) : ChartSaveCsv(Chart(), path);
    if (!saved) {
        const std::string text = std::string("Unable to write ") + path + ".";
        MessageBoxA(dialog, text.c_str(), host.Caption(), MB_ICONWARNING);
    }
}

int EnergyPlotWindow::Handle(HWND d, UINT message, WPARAM w, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return 1;
    case WM_COMMAND:
        switch (LOWORD(w)) {
        case IDC_PLOT_SAVE_CSV:
            Save(false);
            return 1;
        case IDC_PLOT_SAVE_PNG:
            Save(true);
            return 1;
        case IDC_PLOT_CLEAR:
            ChartClear(Chart());
            run = 0;
            runPending = true;
            energyCurve = momentumCurve = -1;
            return 1;
        case IDCANCEL:
            ShowWindow(d, SW_HIDE);
            SetFocus(host.Window());
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}
