// The process-wide pass driver.
#include "core/pass_driver.h"

namespace {

PassDriver* driver = nullptr;

} // namespace

void SetPassDriver(PassDriver* d) {
    driver = d;
}

PassDriver* CurrentPassDriver() {
    return driver;
}
