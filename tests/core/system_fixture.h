// Shared pieces of the system file tests: a fixture that puts the model's process-wide values
// (every one a system file carries among them) back to their values at load, a small hand-made
// system, and a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/mass_list.h"
#include "core/system_description.h"
#include "core/system_file.h"
#include "tests/scratch_folder.h"

class SystemFileTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A folder of this test's own, emptied first.
    std::string Folder();
    // Writes text to name in Folder(); returns the path.
    std::string WriteText(const std::string& name, const std::string& text);

  private:
    ScratchFolder folder;
};

// The start-up cluster squeezed and stopped, so that it falls together and its bodies
// keep merging for the whole run.
struct Crowd {
    int bodies;
    double spread; // positions multiplied by this
    double radius; // collision radii multiplied by this
    double speed;  // velocities multiplied by this
    unsigned seed;
};
inline constexpr Crowd CROWD{300, 0.1, 30.0, 0.0, 7};

// The crowd in planetary units, with the two text lines.
std::unique_ptr<MassList> BuildCrowd(const Crowd& c);

// A system in planetary units with one body of each kind, a merge in flight (debris 4
// condemned, absorbed by planet 2) and both text lines, in list order:
// hint, status, debris 4, satellite 3, planet 2, star 1.
std::string SmallSystemText();

// The description of SmallSystemText(), parsed (a test failure if it is refused).
SystemDescription SmallSystem();

// The result of ParseSystemText with no body limit worth mentioning.
struct Parsed {
    bool ok = false;
    SystemDescription d;
    SystemFileError error;
};
Parsed Parse(const std::string& text, size_t maxBodies = 1440);
