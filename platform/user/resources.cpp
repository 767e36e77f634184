// The resource registry: records registered by the program's resources, looked up by key.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/resources.h"

namespace {

// Keys normalised for comparison: numbers as themselves, names upper-cased.
using NormalKey = std::pair<int, std::string>;

NormalKey Normalise(const ResourceKey& key) {
    if (key.number != 0)
        return {key.number, {}};
    std::string upper = key.name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    if (upper.size() > 1 && upper[0] == '#') {
        char* end = nullptr;
        long n = std::strtol(upper.c_str() + 1, &end, 10);
        if (end && *end == '\0' && n > 0 && n <= 0xFFFF)
            return {static_cast<int>(n), {}};
    }
    return {0, upper};
}

template <class T> std::map<NormalKey, T>& Table() {
    static std::map<NormalKey, T> table;
    return table;
}

std::map<std::pair<NormalKey, int>, PictureData>& Pictures() {
    static std::map<std::pair<NormalKey, int>, PictureData> table;
    return table;
}

template <class T> const T* Find(const ResourceKey& key) {
    if (key.IsEmpty())
        return nullptr;
    auto& table = Table<T>();
    auto it = table.find(Normalise(key));
    return it == table.end() ? nullptr : &it->second;
}

} // namespace

ResourceKey ResourceKey::From(LPCSTR nameOrNumber) {
    if (!nameOrNumber)
        return {};
    uintptr_t value = reinterpret_cast<uintptr_t>(nameOrNumber);
    if ((value >> 16) == 0)
        return Number(static_cast<int>(value));
    return Named(nameOrNumber);
}

void RegisterMenuResource(const ResourceKey& key, MenuData menu) {
    if (!key.IsEmpty())
        Table<MenuData>()[Normalise(key)] = std::move(menu);
}

void RegisterAcceleratorResource(const ResourceKey& key, AccelData table) {
    if (!key.IsEmpty())
        Table<AccelData>()[Normalise(key)] = std::move(table);
}

void RegisterDialogResource(const ResourceKey& key, DialogTemplateData dialog) {
    if (!key.IsEmpty())
        Table<DialogTemplateData>()[Normalise(key)] = std::move(dialog);
}

void RegisterPictureResource(const ResourceKey& key, PictureData picture) {
    if (!key.IsEmpty())
        Pictures()[{Normalise(key), static_cast<int>(picture.kind)}] = picture;
}

void ClearResources() {
    Table<MenuData>().clear();
    Table<AccelData>().clear();
    Table<DialogTemplateData>().clear();
    Pictures().clear();
}

const MenuData* FindMenuResource(const ResourceKey& key) {
    return Find<MenuData>(key);
}
const AccelData* FindAcceleratorResource(const ResourceKey& key) {
    return Find<AccelData>(key);
}
const DialogTemplateData* FindDialogResource(const ResourceKey& key) {
    return Find<DialogTemplateData>(key);
}

const PictureData* FindPictureResource(const ResourceKey& key, PictureKind kind) {
    if (key.IsEmpty())
        return nullptr;
    auto it = Pictures().find({Normalise(key), static_cast<int>(kind)});
    return it == Pictures().end() ? nullptr : &it->second;
}
