// The snapshots of the running system and the steps back and forth through them.
#include "app/rewind_control.h"

#include <new>

#include "app/run_host.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "platform/api.h"

void RewindControl::Record() {
    MassList* list = host.Bodies();
    if (host.Building() || !list)
        return;
    try {
        ring.Record(*list, host.CurrentRunSettings());
    } catch (const std::bad_alloc&) {
        ring.Clear(); // what it held is worth less than the memory the run needs
    }
}

void RewindControl::Clear() {
    ring.Clear();
}

void RewindControl::Back() {
    MassList* list = host.Bodies();
    if (host.Building() || !list || list->count == 0)
        return;
    host.StopMotion();
    Show(ring.Back(*list));
}

void RewindControl::Forward() {
    MassList* list = host.Bodies();
    if (host.Building() || !list || list->count == 0)
        return;
    host.StopMotion();
    Show(ring.Forward(*list));
}

void RewindControl::Show(const SystemDescription* snapshot) {
    if (snapshot) {
        try {
            RestoreSnapshot(*snapshot, *host.Bodies());
            // The snapshot brings back the G and units it ran with; the dialog shows them.
            host.TakeStepCount(snapshot->run.totalSteps);
            host.SystemRewound(); // the drifts count from the moment shown
        } catch (const std::bad_alloc&) {
            MessageBoxA(host.Window(), "There is not enough memory to rewind.", host.Caption(),
                        MB_OK | MB_ICONWARNING);
        }
    }
    host.StillRedraw();
}
