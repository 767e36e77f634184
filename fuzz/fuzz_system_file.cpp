// Fuzz target: the system file reader on arbitrary bytes.
// Promises: no crash, no leak, no undefined behaviour; a refused text names a line of the
// input (or none) and says what is wrong in valid UTF-8; an accepted text is a system the
// check finds nothing wrong with, whose own text reads back to the same text, and which
// goes into a body list and comes out of it unchanged and runs a few passes with every value
// finite (a pass that would leave the range of numbers is refused and changes nothing).
#include <cstdint>
#include <string>
#include <string_view>

#include "core/gravity_setting.h"
#include "core/mass_list.h"
#include "core/system_file.h"
#include "core/system_file_text.h"
#include "core/system_state.h"
#include "core/units.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr size_t kMostBodies = 1440; // the window's limit
constexpr size_t kPassBodies = 64;   // passes are taken only on systems this small

long Lines(std::string_view text) {
    long n = 0;
    for (char c : text)
        n += c == '\n';
    return n + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SystemDescription d;
    SystemFileError error;
    if (!ParseSystemText(text, "fuzz.gravity", kMostBodies, d, error)) {
        FUZZ_CHECK(!error.what.empty(), "a refusal without a reason");
        FUZZ_CHECK(error.line >= 0 && error.line <= Lines(text),
                   "line " + std::to_string(error.line) + " of " + std::to_string(Lines(text)));
        FUZZ_CHECK(IsValidUtf8(error.Text()), error.Text());
        FUZZ_CHECK(error.file == "fuzz.gravity", error.file);
        return 0;
    }
    FUZZ_CHECK(!CheckSystem(d), CheckSystem(d)->what);
    const std::string written = FormatSystemText(d);
    SystemDescription again;
    FUZZ_CHECK(ParseSystemText(written, "again", kMostBodies, again, error), error.Text());
    FUZZ_CHECK(FormatSystemText(again) == written, "the written text does not read back");

    MassList list;
    ApplySystem(d, list);
    FUZZ_CHECK(FormatSystemText(CaptureSystem(list, d.run)) == written,
               "the list does not hold what was applied");
    if (d.objects.size() <= kPassBodies)
        FuzzRunPasses(list, 3, "the system read");
    list.DeleteAll();
    ResetUnitsToLoadValues();
    ResetSystemStateToLoadValues();
    ResetGravitySettingToLoadValues();
    return 0;
}
