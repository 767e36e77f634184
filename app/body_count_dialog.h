// The count dialog of File > Build New System > "Star Cluster (Plummer)..." and "Colliding
// Galaxies..." (template 133): how many bodies, with their range stated beside the field, and
// the seed of the draws. OK takes them only when both are whole numbers in their ranges; a
// value refused is named in a message box with its range, and the dialog stays open on its
// field. The dialog opens with the last values taken.
#pragma once

#include <cstdint>
#include <string>

#include "platform/api_types.h"

struct BodyCountChoice {
    int count = 100000;
    uint64_t seed = 1;
};

class BodyCountDialog {
  public:
    // Runs the dialog over owner with `caption`: true, with Choice() the values taken, when OK
    // took them; false when it was cancelled or could not open.
    bool Ask(HINSTANCE instance, HWND owner, const char* caption);
    const BodyCountChoice& Choice() const { return choice; }

    // The dialog procedure's work for the dialog Ask runs.
    INT_PTR Handle(HWND dialog, UINT message, WPARAM w, LPARAM l);

  private:
    // Reads and checks both fields; false (with the message shown) when one is refused.
    bool Take(HWND dialog);

    BodyCountChoice choice;
    std::string caption;
};

// Why a typed count or seed is refused ("the count must be a whole number from 2 to
// 1000000, not '1'"), or an empty string with the value read.
std::string ReadBodyCount(const char* text, int& count);
std::string ReadSeed(const char* text, uint64_t& seed);
