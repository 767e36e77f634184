// The registry of live handles, through which every call validates the handles it is given.
#include <unordered_map>

#include "platform/internal.h"

namespace {

std::unordered_map<const void*, PlatHandle*>& Registry() {
    static std::unordered_map<const void*, PlatHandle*> registry;
    return registry;
}

} // namespace

void RegisterHandle(const void* handle, PlatHandle* object) {
    if (handle && object)
        Registry()[handle] = object;
}

void UnregisterHandle(const void* handle) {
    Registry().erase(handle);
}

PlatHandle* LookupHandle(const void* handle) {
    if (!handle)
        return nullptr;
    auto it = Registry().find(handle);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<PlatHandle*> AllLiveHandles() {
    std::vector<PlatHandle*> out;
    out.reserve(Registry().size());
    for (auto& entry : Registry())
        out.push_back(entry.second);
    return out;
}

void EndDcPainter(PlatDC* dc) {
    if (dc && dc->painter) {
        if (dc->painter->isActive())
            dc->painter->end();
        dc->painter.reset();
    }
}

void EndPaintersOn(const QImage* image) {
    if (!image)
        return;
    for (PlatDC* dc : LiveHandles<PlatDC>())
        if (dc->target == image)
            EndDcPainter(dc);
}
