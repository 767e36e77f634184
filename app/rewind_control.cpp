// The snapshots of the running system and the steps back and forth through them.
#include "app/rewind_control.h"

#include <new>

#include "app/gravity_window.h"
#include "core/mass_list.h"
#include "core/system_state.h"

void RewindControl::Record() {
    if (win.building || !win.massList)
        return;
    try {
        ring.Record(*win.massList, win.CurrentRunSettings());
    } catch (const std::bad_alloc&) {
        ring.Clear(); // what it held is worth less than the memory the run needs
    }
}

void RewindControl::Clear() {
    ring.Clear();
}

void RewindControl::Back() {
    if (win.building || !win.HasBodies())
        return;
    win.StopMotion();
    Show(ring.Back(*win.massList));
}

void RewindControl::Forward() {
    if (win.building || !win.HasBodies())
        return;
    win.StopMotion();
    Show(ring.Forward(*win.massList));
}

void RewindControl::Show(const SystemDescription* snapshot) {
    if (snapshot) {
        try {
            RestoreSnapshot(*snapshot, *win.massList);
            win.totalSteps = snapshot->run.totalSteps;
            win.SystemRewound(); // the drifts count from the moment shown
            // The snapshot brings back the G and units it ran with; the dialog shows them.
            win.ShowValuesInDialog();
        } catch (const std::bad_alloc&) {
            MessageBoxA(win.hWnd, "There is not enough memory to rewind.", win.className,
                        MB_OK | MB_ICONWARNING);
        }
    }
    win.StillRedraw();
}
