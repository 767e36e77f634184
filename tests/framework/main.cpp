// Starts the offscreen application and registers the program's resources once for all tests.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/testing.h"
#include "resources/gravity_resources.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!StartOffscreenApplication()) {
        std::fprintf(stderr, "cannot start the offscreen application\n");
        return 1;
    }
    RegisterGravityResources();
    return RUN_ALL_TESTS();
}
