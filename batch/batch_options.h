// The command line of gravity-batch: one table of options, from which the parser, the
// usage line and the --help page are all made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "build/sky_date.h"

inline constexpr int PRESET_NONE = 0; // a FILE, or the default cluster
inline constexpr int PRESET_CLUSTER = 1;
inline constexpr int PRESET_SOLAR = 2;
inline constexpr int PRESET_J2000 = 3;    // the Solar System at J2000
inline constexpr int PRESET_SKY = 4;      // the real sky on a date, from the ephemeris table
inline constexpr int PRESET_PLUMMER = 5;  // the Plummer star cluster (build/plummer.h)
inline constexpr int PRESET_GALAXIES = 6; // the two colliding galaxies (build/galaxies.h)

inline constexpr int64_t DEFAULT_BODIES = 336; // the start-up cluster
inline constexpr int64_t DEFAULT_PASSES = 1000;
inline constexpr int64_t MOST_CLUSTER_BODIES = 100000; // in the random cluster built here
inline constexpr int64_t MOST_BODIES = 1000000; // in a file opened here or a system generated here
inline constexpr int64_t FEWEST_GENERATED_BODIES = 2; // of the plummer and galaxies presets

struct BatchOptions {
    std::string file;                // system file to open; empty: a preset
    int preset = PRESET_NONE;        // PRESET_*; none and no file: the cluster
    int64_t count = DEFAULT_BODIES;  // bodies of the cluster or of a generated preset
    int64_t seed = 1;                // srand() seed of the cluster, the generators' seed
    SkyDate date = SKY_DEFAULT_DATE; // of the sky preset (TT)
    bool asteroids = false;          // the sky preset with Ceres, Pallas and Vesta
    int64_t passes = DEFAULT_PASSES;
    int method = -1;             // METHOD_*; -1: the file's, else Euler
    double epsilon = 0.0;        // Gauss-Radau's step tolerance; 0: the file's, else its default
    int relativity = -1;         // RELATIVITY_*; -1: the file's or the preset's, else none
    int gravity = -1;            // GRAVITY_*; -1: the file's or the preset's, else direct
    std::optional<double> theta; // the tree's opening angle; none: the file's or preset's
    std::optional<double> softening; // the tree's softening, distance units; likewise
    bool forceError = false;         // the tree's force error measured at the start
    int64_t forceErrorSample = 0;    // bodies of that measurement; 0: every body
    int64_t threads = 0;             // threads of the pass; 0: all
    bool literal = false;            // the literal pass only
    std::string out;                 // final system written here; empty: not written
    int64_t every = 0;               // a snapshot every so many passes; 0: none
    std::string outDir;              // folder of the snapshots
    bool merges = false;             // the merge log printed before the summary line
    bool quiet = false;              // no progress bar
    bool energy = false;             // watch the energy error after every pass
    std::string video;               // a video of the run written here (.mp4 or .webm); empty: none
    std::string frames;              // a folder of the run's frames as PNG pictures; empty: none
    int width = 1280;                // px, of the video's or the frames' pictures
    int height = 720;                // px
    int fps = 30;                    // frames a second of the video
    bool help = false;               // --help: the manual, nothing run
    bool version = false;            // --version: the version, nothing run
};

// Whether the run is recorded (a video or frames): gravity-render, beside gravity-batch, runs it.
inline bool Recorded(const BatchOptions& o) {
    return !o.video.empty() || !o.frames.empty();
}

// Reads argv[1 ..]. Returns what is wrong ("unknown option --x"), or an empty string.
std::string ParseBatchOptions(int argc, const char* const* argv, BatchOptions& o);

// "usage: gravity-batch [FILE] [--preset cluster|solar|j2000|sky] ...".
std::string BatchUsage();

// The manual page printed by --help.
std::string BatchManual();

// What the manual says of one option; every option, in the order of the usage line, for
// the installed manual page to be checked against.
struct BatchOptionText {
    const char* name;  // "--passes"
    const char* value; // "N"; nullptr for a flag
    const char* help;
};
std::vector<BatchOptionText> BatchOptionTexts();
