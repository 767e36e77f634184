// The snapshot ring: recording, the byte limit, the steps back and forth, and putting a
// snapshot back in force under the view the user has now.
#include "core/snapshot_ring.h"

#include <string>
#include <utility>

#include "core/gauss_radau_pass.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"

size_t SnapshotRing::BytesOf(const SystemDescription& d) {
    // A name longer than a string holds inside itself has storage of its own.
    static const size_t inside = std::string().capacity();
    size_t names = 0;
    for (const SystemObject& o : d.objects) {
        if (o.name.capacity() > inside)
            names += o.name.capacity() + 1;
    }
    const GaussRadauState& s = d.gaussRadau;
    const size_t carried =
        (s.b.capacity() + s.e.capacity() + s.cx.capacity() + s.cv.capacity()) * sizeof(double);
    return sizeof(SystemDescription) + d.objects.capacity() * sizeof(SystemObject) +
           d.merges.capacity() * sizeof(MergeRecord) + names + carried;
}

void SnapshotRing::DropNewest() {
    bytes -= BytesOf(snapshots.back());
    snapshots.pop_back();
}

void SnapshotRing::Record(const MassList& list, const RunSettings& run) {
    if (shown) {
        while (snapshots.size() > *shown + 1)
            DropNewest();
        shown.reset();
    }
    if (!snapshots.empty() && snapshots.back().header.passes == list.passes) {
        // The bodies only change in passes (another system empties the ring first): what a
        // command changed in between (the method, G, the units) is all there is to take.
        SystemDescription& newest = snapshots.back();
        newest.header = CaptureHeader(list);
        newest.run = run;
        // Gauss-Radau's state holds for the values it was found with: a G or units changed
        // since start the next pass afresh, and so must the snapshot.
        if (newest.gaussRadau.n > 0 && !CarriesGaussRadauState(list)) {
            bytes -= BytesOf(newest);
            newest.gaussRadau = GaussRadauState{};
            bytes += BytesOf(newest);
        }
        return;
    }
    while (!snapshots.empty() && snapshots.back().header.passes > list.passes)
        DropNewest();
    // A system whose snapshot cannot fit is not taken at all: at a million bodies the capture
    // alone would cost more than a frame.
    const size_t least =
        sizeof(SystemDescription) +
        static_cast<size_t>(list.count > 0 ? list.count : 0) * sizeof(SystemObject) +
        list.merges.size() * sizeof(MergeRecord);
    if (least > limit)
        return;
    SystemDescription d = CaptureSystem(list, run);
    const size_t size = BytesOf(d);
    if (size > limit)
        return;
    while (!snapshots.empty() && bytes + size > limit) {
        bytes -= BytesOf(snapshots.front());
        snapshots.pop_front();
    }
    snapshots.push_back(std::move(d));
    bytes += size;
}

void SnapshotRing::Clear() {
    snapshots.clear();
    bytes = 0;
    shown.reset();
}

const SystemDescription* SnapshotRing::Back(const MassList& list) {
    // Past the one shown lies a future the list may have left: only its own past counts.
    size_t end = shown ? *shown + 1 : snapshots.size();
    while (end > 0) {
        --end;
        if (snapshots[end].header.passes < list.passes) {
            shown = end;
            return &snapshots[end];
        }
    }
    return nullptr;
}

const SystemDescription* SnapshotRing::Forward(const MassList& list) {
    if (!shown || snapshots[*shown].header.passes != list.passes || *shown + 1 >= snapshots.size())
        return nullptr;
    ++*shown;
    return &snapshots[*shown];
}

void RestoreSnapshot(const SystemDescription& snapshot, MassList& list) {
    SystemDescription d = snapshot;
    CaptureView(list, d.header);
    for (SystemObject& o : d.objects) {
        const Message* now = o.line == LINE_STATUS ? msgDisplay
                             : o.line == LINE_HINT ? msgStatus
                                                   : nullptr;
        if (o.kind != KIND_TEXT || !now)
            continue;
        o.x = now->pos.fx;
        o.y = now->pos.fy;
        o.z = now->pos.fz;
        o.prevX = now->prevPos.fx;
        o.prevY = now->prevPos.fy;
        o.prevZ = now->prevPos.fz;
    }
    ApplySystem(d, list);
}
