// ephemeris_table: writes the table of the JPL ephemeris' states that the program carries
// (build/ephemeris_table.inc) from the files of Debian's Swiss Ephemeris.
//   ephemeris_table FILE    writes the table to FILE, whole or not at all ("-": standard output)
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
        for (int b = 0; b < EPHEMERIS_BODIES; ++b) {
            EphemerisState state;
            std::string error;
            if (const int status = SwissState(jd, b, state, error); status != 0) {
                std::cerr << "ephemeris_table: no state of " << EPHEMERIS_NAMES[b] << " on " << year
                          << "-01-01: " << error << '\n';
                return status;
            }
            const double x[6] = {state.x, state.y, state.z, state.vx, state.vy, state.vz};
            out += '{' + std::to_string(year) + ", " + std::to_string(b) + ", {";
            for (int k = 0; k < 6; ++k) {
                if (k)
                    out += ", ";
                AppendDouble(out, x[k]);
            }
            out += "}},\n";
        }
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

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ephemeris_table FILE\n";
        return 2;
    }
    std::string out =
        "// The JPL ephemeris' barycentric states at 0h TT on 1 January of every year from " +
        std::to_string(EPHEMERIS_FIRST_YEAR) + " to " + std::to_string(EPHEMERIS_LAST_YEAR) +
        ",\n"
        "// in the mean ecliptic and equinox of J2000: AU and AU per day. Written by\n"
        "// tools/ephemeris/ from the files of Debian's swe-basic-data (sepl_18.se1,\n"
        "// semo_18.se1, seas_18.se1); not to be edited: run the tool again\n"
        "// (cmake --build out --target ephemeris-table-update).\n"
        "// Each row: year, body (EphemerisBody of build/ephemeris.h), {x, y, z, vx, vy, vz}.\n";
    OpenSwissEphemeris();
    const int status = WriteRows(out);
    CloseSwissEphemeris();
    if (status != 0)
        return status;
    if (!WriteWhole(argv[1], out)) {
        std::cerr << "ephemeris_table: cannot write " << argv[1] << ": " << std::strerror(errno)
                  << '\n';
        return 1;
    }
    return 0;
}
