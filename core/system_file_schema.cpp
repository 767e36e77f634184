// Names of the coded values of a system file and the defaults of its optional columns.
#include "core/system_file_schema.h"

#include <iterator>

#include "core/kind_table.h"
#include "core/method_table.h"
#include "core/relativity.h"

namespace {

constexpr const char* UNITS[] = {"user", "stellar", "planetary", "lunar"};
// The body kinds by their own names, then the text line.
constexpr const char* KINDS[] = {BODY_KINDS[0].name, BODY_KINDS[1].name, BODY_KINDS[2].name,
                                 BODY_KINDS[3].name, "text"};
static_assert(KIND_COUNT == 4 && KIND_TEXT == KIND_COUNT);
constexpr const char* LINES[] = {"", "status", "hint"};
// RELATIVITY_NONE, RELATIVITY_SUN of core/relativity.h.
constexpr const char* RELATIVITIES[] = {"none", "sun"};

template <size_t N> constexpr NameTable Table(const char* const (&names)[N], int count = N) {
    return NameTable{names, count};
}

static_assert(RELATIVITY_NONE == 0 && RELATIVITY_SUN == 1);

} // namespace

const NameTable UNIT_NAMES = Table(UNITS);
const NameTable METHOD_NAMES{METHOD_FILE_NAMES.data(), METHOD_COUNT};
const NameTable GRAVITY_NAMES{GRAVITY_FILE_NAMES.data(), GRAVITY_MODES};
const NameTable KIND_NAMES = Table(KINDS);
const NameTable BODY_NAMES = Table(KINDS, KIND_TEXT);
const NameTable LINE_NAMES = Table(LINES);
const NameTable RELATIVITY_NAMES = Table(RELATIVITIES);

int CodeOfName(const NameTable& t, std::string_view name) {
    for (int i = 0; i < t.count; ++i) {
        if (name == t.names[i])
            return i;
    }
    return -1;
}

const char* NameOfCode(const NameTable& t, int code) {
    return (code >= 0 && code < t.count) ? t.names[code] : nullptr;
}

void ApplyColumnDefaults(SystemObject& o) {
    const bool text = o.kind == KIND_TEXT;
    o.prevX = text ? 0.0 : o.x;
    o.prevY = text ? 0.0 : o.y;
    o.prevZ = text ? 0.0 : o.z;
    o.size = text ? 0.0 : KindSize(o.kind, o.mass);
    o.condemned = false;
    o.absorber = 0;
    o.line = LINE_NONE;
    o.name.clear();
}

void DropSignedZeros(SystemObject& t) {
    for (double* v : {&t.mass, &t.radius, &t.x, &t.y, &t.z, &t.vx, &t.vy, &t.vz, &t.prevX, &t.prevY,
                      &t.prevZ, &t.size})
        *v += 0.0; // -0 + 0 is +0; every other value stays as it is
}
