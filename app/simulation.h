// The run of the system in the main window: ticks of passes in slices, the physics views laid
// over every frame (the conservation line, trails, the selection) with their one set of
// switches, the run started again when the system is replaced or rewound, and after each frame
// of passes the features fed from it: the energy plot, the merge log and the rewind ring. It
// owns those features, the system files and the recorder of what the window shows. The window keeps
// the run state the design gives it (the motion timer, the period, the passes per tick, the step
// count) and forwards the passes of its frames here; what the run needs of the window is behind
// RunHost.
#pragma once

#include <cstdint>

#include "app/energy_plot_window.h"
#include "app/merge_log_window.h"
#include "app/rewind_control.h"
#include "app/run_host.h"
#include "app/system_files.h"
#include "app/video_recorder.h"
#include "platform/api_types.h"
#include "view/physics_overlay.h"

class JexRecentFolders;

constexpr UINT_PTR SLICE_TIMER_ID = 112; // carries a long tick on, slice by slice
constexpr int SLICE_MS = 5; // ms of passes in one slice of a tick (a single pass may take longer)
// ms a pass that began in a slice may run before it stops between two of its steps (a long
// Gauss-Radau pass): each stop costs the pass its walk again, so longer than a slice, and
// short enough that the loop still runs several times a tenth of a second.
constexpr int PASS_SLICE_MS = 20;

class Simulation {
  public:
    // `folders` keeps the features' file choosers' folders; `sliceProc` is the slice timer's
    // procedure, which calls ContinueTick.
    Simulation(RunHost& host, JexRecentFolders& folders, TIMERPROC sliceProc);
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // ---- Ticks in slices --------------------------------------------------------------------
    // A tick's passes run in slices of about SLICE_MS between which the message loop runs, so
    // input is never starved whatever the passes per tick. Handlers only ever run between
    // slices, where the list is between two whole passes. When the machine keeps up, every
    // tick is whole within its first slice and ends with its frame, as designed.
    bool TickUnderway() const; // a tick of the host's list has passes still to run
    // Passes the tick under way was started with (it never runs more than the host's passes
    // per tick hold now, so lowering them ends a long tick early).
    int64_t PassesWanted() const { return tickPassesWanted; }
    // The passes of a frame: a snapshot where a tick begins, one slice of the tick under way
    // (begun now unless one is; a tick falling due meanwhile merges into it), and the readout
    // measuring the state reached, which the frame then shows. True when the tick is whole.
    bool AdvanceTick();
    // After the frame of AdvanceTick is shown: the energy plot's sample, the merge log's new
    // lines and, when the tick is `whole`, its snapshot.
    void AfterTick(bool whole);
    // The slice timer's work: slices while nothing else waits for the loop, and the tick's
    // frame (RunHost::ShowTickFrame, then AfterTick) once it is whole.
    void ContinueTick();
    // Drops what is left of the tick under way (the passes made stay made and counted); true
    // when there was one.
    bool CancelTick();

    // ---- The physics views and the system's life --------------------------------------------
    // The overlay holds the two switches (the conservation line, the trails), the selection
    // and the readout.
    PhysicsOverlay& Physics() { return physics; }
    const PhysicsOverlay& Physics() const { return physics; }
    // The system in the list was replaced (built or opened): the ring emptied, the readout's
    // reference, the trails, the selection, the merge log and the plot's run start again.
    void SystemReplaced();
    // The system went back to an earlier moment (rewound): the readout's reference, the
    // trails and the plot's run start again; the selection stays when its body is there.
    void SystemRewound();

    // ---- The features -----------------------------------------------------------------------
    SystemFiles& Files() { return files; }
    RewindControl& Rewind() { return rewind; }
    MergeLogWindow& MergeLog() { return mergeLog; }
    EnergyPlotWindow& EnergyPlot() { return energyPlot; }
    VideoRecorder& Recorder() { return recorder; }

  private:
    // Starts a tick of the host's passes per tick unless one is under way.
    void BeginTick();
    // Runs passes of the tick under way for about SLICE_MS; true when the tick is whole. While
    // it is not, the slice timer is set and carries it on (ContinueTick).
    bool RunTickSlice();
    // A pass was refused (it would have left a value not finite; the list stands as before
    // it): the motion pauses, the view shows that state, and a message names step and body.
    void StopOutOfRange();

    RunHost& host;
    TIMERPROC sliceProc;
    // The tick under way: its list, its passes made and the passes it was started with.
    MassList* tickList = nullptr;
    int64_t tickPassesDone = 0;
    int64_t tickPassesWanted = 0;

    PhysicsOverlay physics;
    SystemFiles files;
    RewindControl rewind;
    MergeLogWindow mergeLog;
    EnergyPlotWindow energyPlot;
    VideoRecorder recorder;
};
