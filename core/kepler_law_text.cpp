// The Kepler's law window's lines.
#include "core/kepler_law_text.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* CUBE_OVER_SQUARE = "a\xC2\xB3/T\xC2\xB2"; // a³/T²

std::string Scientific(double v, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", decimals, v);
    return text;
}

} // namespace

std::vector<std::string> KeplerLawLines(const ReadoutUnits& u, const KeplerLawTable& table,
                                        const std::string& star,
                                        const std::vector<KeplerLawEntry>& entries) {
    std::vector<std::string> lines;
    if (table.star < 0) {
        lines.push_back("No star in the system: Kepler's law is read off bodies going round one.");
        return lines;
    }
    lines.push_back(star + ": G\xC2\xB7M = " + GmText(u, table.gm) + " (G times its mass)");
    if (entries.empty()) {
        lines.push_back("No body goes round " + star + " alone on a closed orbit.");
        return lines;
    }
    const char* perTime2 = u.planetary ? " AU\xC2\xB3/d\xC2\xB2" : " su\xC2\xB3/tu\xC2\xB2";
    lines.push_back(std::string("body: a; T from its elements, and measured by its turns; ") +
                    CUBE_OVER_SQUARE + "; the G\xC2\xB7M of " + star +
                    " from a and T (the measured T once it has one), and how far it is from "
                    "G times its mass");
    for (const KeplerLawEntry& e : entries) {
        // The star's G M from a and the measured period once there is one, else from the
        // elements' period (which the elements' own mu gives back to rounding).
        const KeplerLawRow& used = e.timed ? *e.timed : e.elements;
        std::string line =
            e.body + ": " + LengthText(u, e.elements.a) + "; " + DurationText(u, e.elements.period);
        if (e.timed)
            line += ", measured " + DurationText(u, e.timed->period) + " (" +
                    std::to_string(e.turns) + (e.turns == 1 ? " turn)" : " turns)");
        else
            line += ", measured after a turn";
        line += "; " + Scientific(used.a3OverT2, 4) + perTime2 + "; " + Scientific(used.gm, 6) +
                perTime2;
        if (table.gm != 0.0) {
            char relative[48];
            std::snprintf(relative, sizeof relative, " (%+.1e)", (used.gm - table.gm) / table.gm);
            line += relative;
        }
        lines.push_back(line);
    }
    return lines;
}
