// The version comes from the build (the project's version), defined for this file alone so that
// a new version recompiles nothing else.
#include "core/program_version.h"

const char* ProgramVersion() {
    return GRAVITY_VERSION;
}
