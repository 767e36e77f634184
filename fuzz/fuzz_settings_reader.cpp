// Fuzz target: the settings reader on any bytes as the settings file.
// Promises: no crash and no leak; every value it gives is one the program could have set
// (a method that exists, a period and passes of at least 1, a layout of the three, absolute
// folders and picture names, a window side from 1 to 16384 px); and what it gives, written
// back, is read again unchanged and without a complaint.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/remembered_settings.h"
#include "app/settings_file.h"
#include "core/mass_list.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

const std::string& SettingsPath() {
    static const std::string path = [] {
        const fs::path folder =
            fs::temp_directory_path() / ("fuzz_settings_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        static const fs::path removed = folder;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(removed, ignored);
        });
        return (folder / "gravity.ini").string();
    }();
    return path;
}

RememberedSettings Defaults() {
    RememberedSettings d;
    d.switches[START_AS_I_LEFT_IT] = false;
    d.switches["trails"] = true; // a switch that is on by default
    return d;
}

void CheckInRange(const RememberedSettings& r, const std::string& input) {
    FUZZ_CHECK(r.method >= 0 && r.method < METHOD_COUNT, input);
    FUZZ_CHECK(r.timerPeriod >= 1 && r.passesPerTick >= 1, input);
    FUZZ_CHECK(r.layout == LAYOUT_STARTUP || r.layout == LAYOUT_HIRES || r.layout == LAYOUT_LOWRES,
               input);
    FUZZ_CHECK(r.background.empty() ||
                   (r.background[0] == '/' && r.background.size() <= LONGEST_REMEMBERED_PATH),
               input);
    for (const auto& [kind, folder] : r.folders)
        FUZZ_CHECK(!kind.empty() && !folder.empty() && folder[0] == '/' &&
                       folder.size() <= LONGEST_REMEMBERED_PATH,
                   input);
    FUZZ_CHECK(r.switches.size() == Defaults().switches.size(), input);
    if (r.hasPlace) {
        const long width = r.place.right - r.place.left, height = r.place.bottom - r.place.top;
        FUZZ_CHECK(width >= 1 && width <= 16384 && height >= 1 && height <= 16384, input);
    }
}

bool Same(const RememberedSettings& a, const RememberedSettings& b) {
    return a.folders == b.folders && a.switches == b.switches && a.maximized == b.maximized &&
           a.hasPlace == b.hasPlace &&
           (!a.hasPlace || (a.place.left == b.place.left && a.place.top == b.place.top &&
                            a.place.right == b.place.right && a.place.bottom == b.place.bottom)) &&
           a.layout == b.layout && a.background == b.background && a.method == b.method &&
           a.timerPeriod == b.timerPeriod && a.passesPerTick == b.passesPerTick;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = SettingsPath();
    const std::string input(reinterpret_cast<const char*>(data), size);
    fs::remove(path + ".bad");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << input;

    char* said = nullptr;
    size_t saidSize = 0;
    std::FILE* report = open_memstream(&said, &saidSize);
    RememberedSettings first;
    {
        SettingsFile file(path, report);
        file.Open();
        first = ReadRememberedSettings(file, Defaults());
        file.ReportProblems();
        CheckInRange(first, input);
        WriteRememberedSettings(file, first, Defaults());
    }
    std::fflush(report);
    const std::string firstReport(said, saidSize);
    const bool leftAlone = firstReport.find("later version") != std::string::npos;
    std::fclose(report);
    std::free(said);
    if (leftAlone)
        return 0; // a later version's file is neither read nor written

    said = nullptr;
    saidSize = 0;
    report = open_memstream(&said, &saidSize);
    {
        SettingsFile again(path, report);
        again.Open();
        const RememberedSettings second = ReadRememberedSettings(again, Defaults());
        again.ReportProblems();
        std::fflush(report);
        FUZZ_CHECK(saidSize == 0, input + "\n--- read again:\n" + std::string(said, saidSize));
        // With the switch off the window and run settings are not kept, so only the rest is
        // compared then.
        RememberedSettings expected = first;
        if (!first.StartAsILeftIt()) {
            const RememberedSettings d = Defaults();
            expected.maximized = d.maximized;
            expected.hasPlace = d.hasPlace;
            expected.place = d.place;
            expected.layout = d.layout;
            expected.background = d.background;
            expected.method = d.method;
            expected.timerPeriod = d.timerPeriod;
            expected.passesPerTick = d.passesPerTick;
        }
        FUZZ_CHECK(Same(second, expected), input);
    }
    std::fclose(report);
    std::free(said);
    return 0;
}
