// ephemeris_table: writes the table of the JPL ephemeris' states that the program carries
// (build/ephemeris_table.inc, build/ephemeris_midyear.inc) from the files of Debian's Swiss
// Ephemeris.
//   ephemeris_table TABLE MIDYEAR
// writes the table of 1 January states to TABLE (build/ephemeris_table.inc) and the Earth's and
// the Moon's states on 2 July to MIDYEAR (build/ephemeris_midyear.inc), each whole or not at all
// ("-": standard output).
// Exit status: 0 written; 1 a state could not be computed or FILE not written; 2 usage;
// 77 the ephemeris files (swe-basic-data) are not installed.
// Only the tools in tools/ link the Swiss Ephemeris library; the program reads the numbers
// this one wrote.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "build/ephemeris.h"
#include "tools/ephemeris/swiss_states.h"

namespace {

// v in the shortest form that reads back to the same bits, always a floating literal (a
// "-0" would be the integer 0 and lose its sign).
void AppendDouble(std::string& out, double v) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    const std::string_view s(text, static_cast<size_t>(end - text));
    out += s;
    if (s.find_first_of(".e") == std::string_view::npos)
        out += ".0";
}

// Appends body's state at the Julian date jd as a row of year. Returns 0, or the exit status
// (with its message written) when the files cannot give it; `when` names the date.
int AppendRow(std::string& out, double jd, int year, int body, const std::string& when) {
    EphemerisState state;
    std::string error;
    if (const int status = SwissState(jd, body, state, error); status != 0) {
        std::cerr << "ephemeris_table: no state of " << EPHEMERIS_NAMES[body] << " on " << when
                  << ": " << error << '\n';
        return status;
    }
    const double x[6] = {state.x, state.y, state.z, state.vx, state.vy, state.vz};
    out += '{' + std::to_string(year) + ", " + std::to_string(body) + ", {";
    for (int k = 0; k < 6; ++k) {
        if (k)
            out += ", ";
        AppendDouble(out, x[k]);
    }
    out += "}},\n";
    return 0;
}

// Appends the states of every epoch and body as rows of the table. Returns 0, or the exit
// status (with its message written) at the first state the files cannot give.
int WriteRows(std::string& out) {
    for (int year = EPHEMERIS_FIRST_YEAR; year <= EPHEMERIS_LAST_YEAR; ++year) {
        const double jd = NewYearJulianDate(year);
        if (jd != SwissJulianDay(year, 1, 1)) {
            std::cerr << "ephemeris_table: the program's Julian date of " << year
                      << "-01-01 differs from the library's\n";
            return 1;
        }
        for (int b = 0; b < EPHEMERIS_BODIES; ++b)
            if (const int status = AppendRow(out, jd, year, b, std::to_string(year) + "-01-01"))
                return status;
    }
    return 0;
}

// Appends the Earth's and the Moon's states on 2 July of every year between the epochs as
// rows of the mid-year table. Returns as WriteRows.
int WriteMidyearRows(std::string& out) {
    for (int year = EPHEMERIS_FIRST_YEAR; year < EPHEMERIS_LAST_YEAR; ++year) {
        const double jd = MidyearJulianDate(year);
        if (jd != SwissJulianDay(year, 7, 2)) {
            std::cerr << "ephemeris_table: the program's Julian date of " << year
                      << "-07-02 differs from the library's\n";
            return 1;
        }
        for (const int b : EPHEMERIS_MIDYEAR_BODIES)
            if (const int status = AppendRow(out, jd, year, b, std::to_string(year) + "-07-02"))
                return status;
    }
    return 0;
}

bool WriteWhole(const std::string& path, const std::string& text) {
    if (path == "-") {
        std::cout << text;
        return static_cast<bool>(std::cout.flush());
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

// Writes text to path, with its message when it cannot.
bool Write(const char* path, const std::string& text) {
    if (WriteWhole(path, text))
        return true;
    std::cerr << "ephemeris_table: cannot write " << path << ": " << std::strerror(errno) << '\n';
    return false;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: ephemeris_table TABLE MIDYEAR_TABLE\n";
        return 2;
    }
    const std::string source =
        "// in the mean ecliptic and equinox of J2000: AU and AU per day. Written by\n"
        "// tools/ephemeris/ from the files of Debian's swe-basic-data (sepl_18.se1,\n"
        "// semo_18.se1, seas_18.se1); not to be edited: run the tool again\n"
        "// (cmake --build out --target ephemeris-table-update).\n"
        "// Each row: year, body (EphemerisBody of build/ephemeris.h), {x, y, z, vx, vy, vz}.\n";
    std::string table =
        "// The JPL ephemeris' barycentric states at 0h TT on 1 January of every year from " +
        std::to_string(EPHEMERIS_FIRST_YEAR) + " to " + std::to_string(EPHEMERIS_LAST_YEAR) +
        ",\n" + source;
    std::string midyear =
        "// The JPL ephemeris' barycentric states of the Earth and the Moon at 0h TT on 2 "
        "July of every\n// year from " +
        std::to_string(EPHEMERIS_FIRST_YEAR) + " to " + std::to_string(EPHEMERIS_LAST_YEAR - 1) +
        ",\n" + source;
    OpenSwissEphemeris();
    int status = WriteRows(table);
    if (status == 0)
        status = WriteMidyearRows(midyear);
    CloseSwissEphemeris();
    if (status != 0)
        return status;
    // Each whole or not at all; a failure names the file.
    if (!Write(argv[1], table) || !Write(argv[2], midyear))
        return 1;
    return 0;
}
