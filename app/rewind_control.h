// Rewind and resume: a snapshot of the running system at every tick, and the two commands that
// step back (Backspace) and forward again (Shift+Backspace) through them, pausing the motion.
// Enter then resumes from the snapshot shown, and the motion goes on exactly as it first went
// from there.
#pragma once

#include "core/snapshot_ring.h"

class RunHost;

class RewindControl {
  public:
    explicit RewindControl(RunHost& runHost) : host(runHost) {}
    RewindControl(const RewindControl&) = delete;
    RewindControl& operator=(const RewindControl&) = delete;

    // Around every tick: the state of the list as the newest snapshot (not while a system is
    // being built; without memory for it the ring is emptied and the run goes on).
    void Record();
    void Clear(); // another system is in force

    void Back();    // CMD_REWIND: paused, one snapshot back, redrawn
    void Forward(); // CMD_FORWARD: paused, one snapshot forward again, redrawn

    const SnapshotRing& Ring() const { return ring; }

  private:
    void Show(const SystemDescription* snapshot);

    RunHost& host;
    SnapshotRing ring;
};
