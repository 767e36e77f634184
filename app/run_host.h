// What the run and the program's own features (system files, rewind, the merge log, the energy
// plot) need of the main window: its body list and run values, the motion paused, a still
// redraw, the frames of a tick, and the window their boxes and dialogs belong to. The main
// window implements it; nothing behind it needs the window's class.
#pragma once

#include <cstdint>

#include "core/system_description.h"
#include "core/vectors.h"
#include "platform/api_types.h"

class MassList;

class RunHost {
  public:
    // ---- The system and its run values ----------------------------------------------------
    virtual MassList* Bodies() const = 0; // the body list; null before the set-up
    virtual bool Building() const = 0;    // a system is being built: the list is not to be used
    virtual RunSettings CurrentRunSettings() const = 0; // the window's values a system file holds
    // The values of a system file put in force: period, passes per tick, steps, the per-unit
    // values, the body count; the constants dialog shows them.
    virtual void TakeRunSettings(const RunSettings& run) = 0;
    // The step count of a snapshot put in force; the constants dialog shows the G and units it
    // brought back.
    virtual void TakeStepCount(int64_t totalSteps) = 0;
    virtual JexPoint StartHintPosition() const = 0; // px: where the start-up puts the hint line
    // The system in the list was replaced (built or opened), or went back to an earlier moment
    // (rewound): the run starts its readouts again.
    virtual void SystemReplaced() = 0;
    virtual void SystemRewound() = 0;

    // ---- The motion and the frames -----------------------------------------------------------
    virtual void StopMotion() = 0;  // pauses; a tick under way ends between two passes
    virtual void StillRedraw() = 0; // a paused view with bodies, not building, is drawn again
    virtual int PassesPerTick() const = 0;
    virtual int64_t StepCount() const = 0; // passes since the system was built
    virtual void PassMade() = 0;           // one more pass of the system: the step count grows
    virtual void ShowTickFrame() = 0;      // the frame that ends a tick made in slices, no tool bar
    // The bitmap holding the frame composed last (null before the set-up), whose rows the
    // window shows from ToolBarHeight() px down its client area.
    virtual HBITMAP FrameBitmap() const = 0;
    virtual int ToolBarHeight() const = 0; // px

    // ---- The window their boxes and dialogs belong to ----------------------------------------
    virtual HWND Window() const = 0;
    virtual HINSTANCE Instance() const = 0;
    virtual const char* Caption() const = 0; // the caption of message boxes

  protected:
    ~RunHost() = default;
};
