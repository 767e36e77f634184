// The remembered settings in the file: [folders] one folder per kind of file, [switches] the
// on/off switches, [start] the window and the run settings.
#include "app/remembered_settings.h"

#include <climits>

#include "core/mass_list.h"

namespace {

constexpr const char* FOLDERS = "folders";
constexpr const char* SWITCHES = "switches";
constexpr const char* START = "start";

constexpr int FARTHEST = 100000; // px: a window corner beyond this is no place on any desktop
constexpr int LARGEST = 16384;   // px: the largest window side the platform makes

const std::vector<const char*> LAYOUT_NAMES = {"startup", "hires", "lowres"};

// A kind of file as JexRecentFolders names it: lower-case letters and digits.
bool KindName(const std::string& kind) {
    if (kind.empty())
        return false;
    for (char c : kind)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

bool AbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string Number(int value) {
    return std::to_string(value);
}

void ReadPlace(SettingsFile& file, RememberedSettings& r) {
    const int x = file.Int(START, "x", -FARTHEST, FARTHEST, INT_MIN);
    const int y = file.Int(START, "y", -FARTHEST, FARTHEST, INT_MIN);
    const int width = file.Int(START, "width", 1, LARGEST, 0);
    const int height = file.Int(START, "height", 1, LARGEST, 0);
    // All four, or the window's own place.
    if (x == INT_MIN || y == INT_MIN || width == 0 || height == 0)
        return;
    r.hasPlace = true;
    r.place = RECT{x, y, x + width, y + height};
}

} // namespace

bool RememberedSettings::StartAsILeftIt() const {
    auto found = switches.find(START_AS_I_LEFT_IT);
    return found != switches.end() && found->second;
}

RememberedSettings ReadRememberedSettings(SettingsFile& file, const RememberedSettings& defaults) {
    RememberedSettings r = defaults;
    for (const std::string& kind : file.Keys(FOLDERS)) {
        if (!KindName(kind))
            continue; // not a name this program writes
        const std::string folder = file.Text(FOLDERS, kind.c_str(), LONGEST_REMEMBERED_PATH, "");
        if (folder.empty())
            continue;
        if (AbsolutePath(folder))
            r.folders[kind] = folder;
        else
            file.Refuse(FOLDERS, kind.c_str(), "is not an absolute folder");
    }
    for (auto& [name, on] : r.switches)
        on = file.Flag(SWITCHES, name.c_str(), on);
    if (!r.StartAsILeftIt())
        return r;

    r.maximized = file.Flag(START, "maximized", defaults.maximized);
    ReadPlace(file, r);
    r.layout = file.Choice(START, "layout", LAYOUT_NAMES, defaults.layout);
    r.background = file.Text(START, "background", LONGEST_REMEMBERED_PATH, defaults.background);
    if (!r.background.empty() && !AbsolutePath(r.background)) {
        file.Refuse(START, "background", "is not an absolute file name");
        r.background = defaults.background;
    }
    r.method = file.Int(START, "method", 0, METHOD_COUNT - 1, defaults.method);
    r.timerPeriod = file.Int(START, "period", 1, INT_MAX, defaults.timerPeriod);
    r.passesPerTick = file.Int(START, "passes", 1, INT_MAX, defaults.passesPerTick);
    return r;
}

void WriteRememberedSettings(SettingsFile& file, const RememberedSettings& now,
                             const RememberedSettings& defaults) {
    for (const auto& [kind, folder] : now.folders)
        if (KindName(kind) && AbsolutePath(folder) && folder.size() <= LONGEST_REMEMBERED_PATH)
            file.Write(FOLDERS, kind.c_str(), folder, "");
    for (const auto& [name, on] : now.switches) {
        auto fallback = defaults.switches.find(name);
        const bool off = fallback == defaults.switches.end() || !fallback->second;
        file.Write(SWITCHES, name.c_str(), on ? "1" : "0", off ? "0" : "1");
    }
    if (!now.StartAsILeftIt()) {
        file.RemoveSection(START);
        file.Finish();
        return;
    }
    file.Write(START, "maximized", now.maximized ? "1" : "0", defaults.maximized ? "1" : "0");
    if (now.hasPlace) {
        file.Write(START, "x", Number(now.place.left), "");
        file.Write(START, "y", Number(now.place.top), "");
        file.Write(START, "width", Number(now.place.right - now.place.left), "");
        file.Write(START, "height", Number(now.place.bottom - now.place.top), "");
    }
    auto layoutName = [](int layout) {
        return LAYOUT_NAMES[layout == LAYOUT_HIRES || layout == LAYOUT_LOWRES ? layout : 0];
    };
    file.Write(START, "layout", layoutName(now.layout), layoutName(defaults.layout));
    file.Write(START, "background", now.background, defaults.background);
    file.Write(START, "method", Number(now.method), Number(defaults.method));
    file.Write(START, "period", Number(now.timerPeriod), Number(defaults.timerPeriod));
    file.Write(START, "passes", Number(now.passesPerTick), Number(defaults.passesPerTick));
    file.Finish();
}
