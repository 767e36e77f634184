// The JPL ephemeris' states through Debian's Swiss Ephemeris (libswe-dev, the files of
// swe-basic-data): barycentric, geometric, in the mean ecliptic and equinox of J2000, AU and
// AU per day, the frame of build/ephemeris.h. Only the tools of tools/ephemeris/ and
// tools/sky_accuracy/ link it.
#pragma once

#include <string>

#include "build/ephemeris.h"

// Exit status of a tool that finds no ephemeris files.
inline constexpr int SWISS_NO_FILES = 77;

// Points the library at the packaged files, or at SE_EPHE_PATH when it is set; never at files
// that happen to lie in the working folder, which the library would look in first.
void OpenSwissEphemeris();
void CloseSwissEphemeris();

// The state of body (EphemerisBody) at the Julian date jd (TT), from the compressed JPL files
// only (a missing file would otherwise fall back to an analytic theory). Returns 0; or 1, or
// SWISS_NO_FILES when the files are missing, with what went wrong in error.
int SwissState(double jd, int body, EphemerisState& out, std::string& error);

// The library's Julian date of 0h TT on a Gregorian date, to check the program's against.
double SwissJulianDay(int year, int month, int day);
