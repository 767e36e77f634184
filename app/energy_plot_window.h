// The energy plot window (template 131), two charts of which its options show one. The drift:
// log10 |dE/E0| (the integration error, without the merges' share) and log10 of the momentum
// drift against the step count, one pair of curves per run and integrator, named in the
// legend. The energies: the kinetic, potential and total energy of the run under way, in J
// (the values over a power of ten the axis names), three curves in the legend. The chart shown
// is saved as CSV or PNG through a file chooser. It takes a sample after every advancing frame
// from the system's start, so it is made (hidden) at the first sample and keeps what it has
// drawn when it is closed.
#pragma once

#include <cstdint>

#include "framework/jex_file_chooser.h"
#include "platform/api_types.h"

class JexRecentFolders;
class RunHost;
struct ConservationDrift;
struct ConservedTotals;

class EnergyPlotWindow {
  public:
    // Curves kept at most: six runs of two; a run beyond them starts the chart afresh.
    static constexpr int MAX_SERIES = 12;
    // Relative drifts below this are drawn at it (log10 -16): an exact zero has no logarithm.
    static constexpr double FLOOR = 1e-16;

    // `folders` keeps the save choosers' folders with the window's other choosers.
    EnergyPlotWindow(RunHost& host, JexRecentFolders& folders);
    ~EnergyPlotWindow();
    EnergyPlotWindow(const EnergyPlotWindow&) = delete;
    EnergyPlotWindow& operator=(const EnergyPlotWindow&) = delete;

    // Makes the window when there is none and shows it.
    void Show();
    // One point of each curve: the drift of the readout at step `step`, integrated by method
    // `integrator`, and the energies of `totals` (none when null). A change of integrator
    // starts a new pair of curves and the energies' chart afresh.
    void Sample(int64_t step, const ConservationDrift& drift, int integrator,
                const ConservedTotals* totals = nullptr);
    // The system was built, opened or rewound: the next sample starts a new run's curves.
    void NewRun() { runPending = true; }

    HWND Dialog() const { return dialog; }
    HWND Chart() const;         // the drift's chart
    HWND EnergiesChart() const; // the energies' chart
    bool EnergiesShown() const { return energiesShown; }
    // Shows the energies' chart (or the drift's) with its option checked.
    void ShowEnergies(bool on);
    // J per unit of the energies' chart's values: a power of ten chosen at its first point
    // (0 before it).
    double EnergyScale() const { return energyScale; }

    // Every message of the dialog (EnergyPlotDlgProc forwards them).
    int Handle(HWND dialog, UINT message, WPARAM w, LPARAM l);

  private:
    bool Make();
    void StartCurves(int integrator);
    // The energies' chart afresh: its three curves, the scale chosen at their first point.
    void StartEnergyCurves(int integrator);
    void AddEnergies(double x, const ConservedTotals& totals);
    void Save(bool png);

    RunHost& host;
    JexFileChooser csvFiles; // the choosers of Save as CSV and Save as PNG
    JexFileChooser pngFiles;
    HWND dialog = nullptr;
    int run = 0;            // runs drawn so far
    bool runPending = true; // the next sample begins a run
    int curvesMethod = -1;  // integrator of the current curves
    int energyCurve = -1;   // series of the current curves in the chart
    int momentumCurve = -1;
    int64_t lastStep = -1; // step of the last sample of the current curves
    bool energiesShown = false;
    int energyCurves[3] = {-1, -1, -1}; // kinetic, potential, total in the energies' chart
    double energyScale = 0.0;           // J per value of the energies' chart; 0: not chosen
};

// Dialog procedure of template 131: forwards every message to the energy plot whose dialog it
// is (the program has one).
INT_PTR EnergyPlotDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l);
