// The date dialog of File > Build New System > "Solar System on a date..." (template 132): the
// date and time in TT and whether Ceres, Pallas and Vesta come too. OK takes the date only when
// ParseSkyDate does; a date it refuses is named in a message box, and the dialog stays open on
// the field to be put right. The dialog opens with the last choice taken.
#pragma once

#include <string>

#include "build/sky_date.h"
#include "platform/api_types.h"

struct SkyChoice {
    SkyDate date = SKY_DEFAULT_DATE;
    bool asteroids = false;
};

class SkyDateDialog {
  public:
    // Runs the dialog over owner: true, with Choice() the date and the box taken, when OK took
    // a date; false when it was cancelled or could not be opened.
    bool Ask(HINSTANCE instance, HWND owner);
    const SkyChoice& Choice() const { return choice; }

    // Every message of the dialog while Ask runs it.
    INT_PTR Handle(HWND dialog, UINT message, WPARAM w, LPARAM l);

  private:
    // OK: the date read and checked; true when the dialog may end.
    bool Take(HWND dialog);

    SkyChoice choice;
    std::string text = "2000-01-01T12:00"; // the field's text as last taken
};
