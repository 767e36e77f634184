// gravity-batch's option table, its parser, its usage line and its manual page.
#include "batch/batch_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "core/gauss_radau.h"
#include "core/gravity_setting.h"
#include "core/method_table.h"
#include "core/system_file_schema.h"
#include "core/system_file_text.h"
#include "core/thread_pool.h"
#include "video/recording_target.h"

namespace {

// What an option does with its value (nullptr for a flag); returns what is wrong.
using Setter = std::string (*)(BatchOptions& o, std::string_view value);

struct BatchOption {
    const char* name;  // "--passes"
    const char* value; // "N" shown in the usage line; nullptr for a flag
    const char* help;  // the manual's paragraph
    Setter set;
};

std::string Whole(std::string_view text, const char* option, int64_t low, int64_t high,
                  int64_t& v) {
    int64_t n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n < low || n > high)
        return std::string(option) + " takes a whole number from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not '" + std::string(text) + "'";
    v = n;
    return {};
}

// A step tolerance GaussRadauEpsilonValid accepts, read as the system file reads numbers.
static_assert(GAUSS_RADAU_EPSILON_MAX == 0.01, "the message names the largest tolerance");
std::string Tolerance(std::string_view text, const char* option, double& v) {
    double e = 0.0;
    if (!ReadNumber(text, option, e).empty() || !GaussRadauEpsilonValid(e))
        return std::string(option) + " takes a number above 0 and at most 0.01, not '" +
               std::string(text) + "'";
    v = e;
    return {};
}

std::string Named(std::string_view text, const char* option, const NameTable& t, int& v) {
    const int code = CodeOfName(t, text);
    if (code < 0) {
        std::string known;
        for (int i = 0; i < t.count; ++i)
            known += std::string(i ? "|" : "") + t.names[i];
        return std::string(option) + " takes " + known + ", not '" + std::string(text) + "'";
    }
    v = code;
    return {};
}

// The setter of a flag option.
template <bool BatchOptions::*Flag> std::string Set(BatchOptions& o, std::string_view) {
    o.*Flag = true;
    return {};
}

constexpr const char* PRESETS[] = {"cluster", "solar", "j2000", "sky", "plummer", "galaxies"};
constexpr int PRESET_CODES[] = {PRESET_CLUSTER, PRESET_SOLAR,   PRESET_J2000,
                                PRESET_SKY,     PRESET_PLUMMER, PRESET_GALAXIES};
const NameTable PRESET_NAMES{PRESETS, 6};
// A number of the tree's settings: finite, and refused by `problem` (the system file's own
// check, whose words are the file's) with the option's name in front.
std::string TreeValue(std::string_view text, const char* option, std::string (*problem)(double),
                      std::optional<double>& v) {
    double x = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty())
        return std::string(option) + " takes a number, not '" + std::string(text) + "'";
    if (std::string why = problem(x); !why.empty())
        return std::string(option) + ": " + why;
    v = x;
    return {};
}

// The value of --method: every method's file name.
std::string MethodValues() {
    std::string values;
    for (const MethodRow& row : MethodRows())
        values += std::string(values.empty() ? "" : "|") + row.fileName;
    return values;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<const char*>& names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i)
        list += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return list;
}

// The manual's paragraph of --method: which methods compute as another, and what each
// method with a description is.
std::string MethodHelp() {
    std::vector<std::string> clauses;
    for (const MethodRow& target : MethodRows()) {
        std::vector<const char*> alike;
        for (const MethodRow& row : MethodRows())
            if (row.computesAs == target.code && row.code != target.code)
                alike.push_back(row.fileName);
        if (!alike.empty())
            clauses.push_back(Listed(alike) + (alike.size() == 1 ? " computes" : " compute") +
                              " as " + target.fileName + " does");
    }
    for (const MethodRow& row : MethodRows())
        if (row.about)
            clauses.push_back(std::string(row.fileName) + " is " + row.about);
    std::string help = std::string("Integration method (default: the file's, else ") +
                       MethodOf(METHOD_EULER).fileName + ").";
    for (size_t i = 0; i < clauses.size(); ++i)
        help += (i == 0 ? " " : "; ") + clauses[i];
    return help + (clauses.empty() ? "" : ".");
}

const std::string METHOD_VALUES = MethodValues();

const std::string METHOD_HELP = MethodHelp();

// The options in the order of the usage line. Later ones extend this table only.
const BatchOption OPTIONS[] = {
    {"--preset", "cluster|solar|j2000|sky|plummer|galaxies",
     "The system to build: cluster, the random cluster the program starts with (the "
     "default when no FILE is given); solar, the approximate Solar System a new system of "
     "0 bodies gives; j2000, the Sun and nine bodies at J2000 (2000 January 1.5) from "
     "their mean orbital elements, in planetary units, one day per pass; sky, the Sun, the "
     "planets, the Moon and Pluto (ids 1 to 11, named) where the JPL ephemeris puts them on "
     "the --date: its states at the nearest 1 January of the table the program carries, "
     "moved on to the date with gauss-radau and the Sun's relativistic term, the Sun's "
     "velocity then the one that makes the momentum zero; planetary units, one day per pass, "
     "x towards the equinox of J2000 and z to the ecliptic's pole, as j2000; it runs with "
     "gauss-radau and the Sun's relativistic term unless --method or --relativity say "
     "otherwise; plummer, a star cluster of --count stars of one solar-like mass each in "
     "virial equilibrium (a Plummer sphere whose crossing time is 283 passes); galaxies, two "
     "disc galaxies of --count bodies on a parabolic encounter, each a rotating exponential "
     "disc in a bulge and a halo. Both are in the star cluster units (a parsec, 3.978e30 kg, "
     "10^4 years a pass) and run with the tree gravity at theta 0.5 and the softening of "
     "their mean spacing.",
     [](BatchOptions& o, std::string_view v) {
         int code = 0;
         std::string why = Named(v, "--preset", PRESET_NAMES, code);
         o.preset = PRESET_CODES[code];
         return why;
     }},
    {"--date", "YYYY-MM-DD[THH:MM[:SS]]",
     "With --preset sky: the date in Terrestrial Time, from 1800-01-01 to 2399-12-31 "
     "(default 2000-01-01T12:00, J2000); the time left out is 00:00.",
     [](BatchOptions& o, std::string_view v) {
         std::string why = ParseSkyDate(v, o.date);
         return why.empty() ? why : "--date: " + why;
     }},
    {"--asteroids", nullptr, "With --preset sky: Ceres, Pallas and Vesta too (ids 12 to 14).",
     Set<&BatchOptions::asteroids>},
    {"--count", "N",
     "Bodies of the cluster, 1 to 100000 (default 336), in planetary units: a star at the "
     "origin, then planets, satellites and debris. Bodies of the plummer and galaxies "
     "presets, 2 to 1000000 (default 336).",
     [](BatchOptions& o, std::string_view v) {
         return Whole(v, "--count", 1, MOST_BODIES, o.count);
     }},
    {"--seed", "S",
     "Seed of the random generator for the cluster, plummer and galaxies presets (default "
     "1): the same seed builds the same system, bit for bit.",
     [](BatchOptions& o, std::string_view v) { return Whole(v, "--seed", 0, 4294967295, o.seed); }},
    {"--passes", "N", "Passes to run (default 1000); 0 only converts.",
     [](BatchOptions& o, std::string_view v) {
         return Whole(v, "--passes", 0, INT64_MAX, o.passes);
     }},
    {"--method", METHOD_VALUES.c_str(), METHOD_HELP.c_str(),
     [](BatchOptions& o, std::string_view v) {
         return Named(v, "--method", METHOD_NAMES, o.method);
     }},
    {"--epsilon", "E",
     "The step tolerance of gauss-radau, above 0 and at most 0.01 (default: the file's, else "
     "1e-9): the smaller, the shorter its steps and the closer its orbits.",
     [](BatchOptions& o, std::string_view v) { return Tolerance(v, "--epsilon", o.epsilon); }},
    {"--relativity", "sun|none",
     "The Sun's relativistic term in the passes (default: the file's; with --preset sky sun, "
     "else none): sun adds the first post-Newtonian term of the most massive star's field to "
     "every other body, as rk4 and gauss-radau evaluate at the states inside a pass, on the "
     "exact pairs; with another method or the tree gravity sun is refused (exit status 2).",
     [](BatchOptions& o, std::string_view v) {
         // The file's names of the term (RELATIVITY_NAMES), sun first as the usage shows them.
         const int code = CodeOfName(RELATIVITY_NAMES, v);
         if (code < 0)
             return "--relativity takes sun|none, not '" + std::string(v) + "'";
         o.relativity = code;
         return std::string();
     }},
    {"--gravity", "direct|tree",
     "Gravity of the passes (default: the file's or the preset's, else direct): direct, the "
     "exact sum over every pair of bodies, N^2 pairs a force evaluation; tree, the "
     "approximation of an octree built for every force evaluation, whose distant cells pull "
     "with their monopole and quadrupole moments, about N log N; its result is the same bit "
     "for bit for any number of threads.",
     [](BatchOptions& o, std::string_view v) {
         return Named(v, "--gravity", GRAVITY_NAMES, o.gravity);
     }},
    {"--theta", "X",
     "Opening angle of the tree, 0 to 1.5 (default: the file's or the preset's, else 0.5): a "
     "cell pulls as a whole when its size over its distance is below X; smaller is more "
     "accurate and slower, 0 opens every cell.",
     [](BatchOptions& o, std::string_view v) {
         return TreeValue(v, "--theta", ThetaProblem, o.theta);
     }},
    {"--softening", "X",
     "Plummer softening of the tree in distance units, 0 or more (default: the file's or the "
     "preset's, else 0): every pair pulls as if 1 / (d^2 + X^2) instead of 1 / d^2. The exact "
     "sum of direct gravity is never softened.",
     [](BatchOptions& o, std::string_view v) {
         return TreeValue(v, "--softening", SofteningProblem, o.softening);
     }},
    {"--force-error", nullptr,
     "Before the passes, measure how far the tree's accelerations (with the run's theta and "
     "softening, whatever its gravity) are from the exact sum over every other body: the "
     "summary line gets the median, the 99th percentile and the largest relative error "
     "|a(tree) - a(exact)| / |a(exact)| over the bodies measured.",
     Set<&BatchOptions::forceError>},
    {"--force-error-sample", "K",
     "Measure the force error over K bodies drawn from the seed (1 to 1000000) instead of "
     "every body: the exact sum costs N a body. Implies --force-error.",
     [](BatchOptions& o, std::string_view v) {
         o.forceError = true;
         return Whole(v, "--force-error-sample", 1, MOST_BODIES, o.forceErrorSample);
     }},
    {"--threads", "T",
     "Threads of each pass, 1 to 256, the most a pass takes (default: all the machine has, at "
     "most 256).",
     [](BatchOptions& o, std::string_view v) {
         static_assert(ThreadPool::MAX_THREADS == 256, "the help text names the limit");
         return Whole(v, "--threads", 1, ThreadPool::MAX_THREADS, o.threads);
     }},
    {"--literal", nullptr,
     "Run every pass in the literal sequential form (the results are the same, bit for "
     "bit; only slower).",
     Set<&BatchOptions::literal>},
    {"--out", "FILE",
     "Write the final system to FILE (written whole or not at all: a temporary file, then "
     "renamed). Only a regular file is replaced: a symbolic link is written through to the "
     "file it leads to, and a folder, a device, a pipe or a socket is left as it is (exit "
     "status 1).",
     [](BatchOptions& o, std::string_view v) {
         o.out = v;
         return std::string(v.empty() ? "--out takes a file name" : "");
     }},
    {"--every", "K",
     "With --out-dir: write a snapshot every K passes. With --video or --frames: a frame "
     "every K passes (default 1).",
     [](BatchOptions& o, std::string_view v) {
         return Whole(v, "--every", 1, INT64_MAX, o.every);
     }},
    {"--out-dir", "DIR",
     "Folder of the snapshots (made when missing), named pass-NNNNNN.gravity after the "
     "system's pass count.",
     [](BatchOptions& o, std::string_view v) {
         o.outDir = v;
         return std::string(v.empty() ? "--out-dir takes a folder name" : "");
     }},
    {"--merges", nullptr,
     "Before the summary line, print the system's merge log, one line a merge, oldest first "
     "(those of an opened FILE included): the pass, the absorbed body's kind, id and mass, the "
     "absorber's kind, id and mass after the merge, and where the absorbed body was.",
     Set<&BatchOptions::merges>},
    {"--quiet", nullptr, "No progress bar.", Set<&BatchOptions::quiet>},
    {"--energy", nullptr,
     "Watch the energy: after every pass the relative error |E - E0| / |E0| of the total "
     "energy (kinetic plus potential, of the bodies not absorbed), not timed; the summary "
     "line gets its largest value and its largest over the first and over the last tenth "
     "of the passes (each at least one pass: the first and the last of a run shorter than "
     "ten).",
     Set<&BatchOptions::energy>},
    {"--video", "FILE",
     "Make a video of the run: the frame the window would draw, of the system as it starts "
     "and then every K passes (--every), with the camera and layout of the FILE or preset, "
     "on a surface of its own without a display. A name ending in .mp4 gives H.264 in MP4, "
     ".webm VP9 in WebM. The video is written under a temporary name in its folder and "
     "takes its name when it is finished; a target that exists and is not a regular file is "
     "refused. gravity-render, installed beside gravity-batch, draws and encodes it.",
     [](BatchOptions& o, std::string_view v) {
         o.video = v;
         if (v.empty())
             return std::string("--video takes a file name");
         if (VideoKindOfName(o.video) == RecordingKind::None)
             return "--video FILE ends in .mp4 (H.264) or .webm (VP9), not '" + o.video + "'";
         return std::string();
     }},
    {"--frames", "DIR",
     "Write the frames as PNG pictures instead, frame-000000.png, frame-000001.png, ... into "
     "the folder DIR, which must be missing or empty; they are the same, byte for byte, on "
     "every run and thread count.",
     [](BatchOptions& o, std::string_view v) {
         o.frames = v;
         return std::string(v.empty() ? "--frames takes a folder name" : "");
     }},
    {"--size", "WxH",
     "Size of the pictures in pixels (default 1280x720), up to 7680x4320; even both ways for "
     "H.264. The frame is laid out as the window lays out a client area of that size below "
     "its tool bar.",
     [](BatchOptions& o, std::string_view v) {
         const size_t x = v.find_first_of("xX");
         int64_t w = 0, h = 0;
         if (x == std::string_view::npos ||
             !Whole(v.substr(0, x), "--size", 1, MOST_FRAME_WIDTH, w).empty() ||
             !Whole(v.substr(x + 1), "--size", 1, MOST_FRAME_HEIGHT, h).empty())
             return "--size takes WIDTHxHEIGHT in pixels from 1x1 to " +
                    std::to_string(MOST_FRAME_WIDTH) + "x" + std::to_string(MOST_FRAME_HEIGHT) +
                    ", not '" + std::string(v) + "'";
         o.width = static_cast<int>(w);
         o.height = static_cast<int>(h);
         return std::string();
     }},
    {"--fps", "F", "Frames a second of the video, 1 to 240 (default 30).",
     [](BatchOptions& o, std::string_view v) {
         int64_t f = 0;
         std::string why = Whole(v, "--fps", FEWEST_FPS, MOST_FPS, f);
         o.fps = static_cast<int>(f);
         return why;
     }},
    {"--help", nullptr, "Print this page and run nothing.", Set<&BatchOptions::help>},
    {"--version", nullptr, "Print the version and run nothing.", Set<&BatchOptions::version>},
};

const BatchOption* Find(std::string_view name) {
    for (const BatchOption& opt : OPTIONS) {
        if (name == opt.name)
            return &opt;
    }
    return nullptr;
}

// Options that belong together or exclude each other.
std::string CheckCombination(const BatchOptions& o, const std::vector<std::string_view>& given) {
    auto named = [&given](std::string_view name) {
        return std::find(given.begin(), given.end(), name) != given.end();
    };
    if (!o.file.empty() && named("--preset"))
        return "a FILE and --preset exclude each other";
    const bool cluster = o.file.empty() && (o.preset == PRESET_NONE || o.preset == PRESET_CLUSTER);
    const bool generated = o.preset == PRESET_PLUMMER || o.preset == PRESET_GALAXIES;
    for (const char* option : {"--count", "--seed"}) {
        if (named(option) && !cluster && !generated)
            return std::string(option) +
                   " goes with the cluster, plummer and galaxies presets only";
    }
    if (cluster && o.count > MOST_CLUSTER_BODIES)
        return "--count takes a whole number from 1 to " + std::to_string(MOST_CLUSTER_BODIES) +
               " for the cluster, not " + std::to_string(o.count);
    if (generated && o.count < FEWEST_GENERATED_BODIES)
        return "--count takes a whole number from " + std::to_string(FEWEST_GENERATED_BODIES) +
               " to " + std::to_string(MOST_BODIES) + " for the " +
               (o.preset == PRESET_PLUMMER ? "plummer" : "galaxies") + " preset, not " +
               std::to_string(o.count);
    for (const char* option : {"--date", "--asteroids"}) {
        if (named(option) && o.preset != PRESET_SKY)
            return std::string(option) + " goes with --preset sky only";
    }
    if (named("--out-dir") && !named("--every"))
        return "--every and --out-dir go together";
    if (named("--every") && !named("--out-dir") && !Recorded(o))
        return "--every goes with --out-dir, --video or --frames";
    if (named("--video") && named("--frames"))
        return "--video and --frames exclude each other";
    for (const char* option : {"--size", "--fps"}) {
        if (named(option) && !Recorded(o))
            return std::string(option) + " goes with --video or --frames";
    }
    if (Recorded(o)) {
        const RecordingKind kind =
            o.video.empty() ? RecordingKind::PngFrames : VideoKindOfName(o.video);
        if (std::string why = FrameSizeProblem(kind, o.width, o.height); !why.empty())
            return "--size: " + why;
    }
    return {};
}

} // namespace

std::string ParseBatchOptions(int argc, const char* const* argv, BatchOptions& o) {
    std::vector<std::string_view> given; // options named so far
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-')
            return "unknown option " + std::string(arg);
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            if (!o.file.empty())
                return "one FILE at most ('" + o.file + "' and '" + std::string(arg) + "')";
            o.file = arg;
            continue;
        }
        std::string_view value;
        const size_t eq = arg.find('=');
        const bool inlineValue = eq != std::string_view::npos;
        if (inlineValue) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const BatchOption* opt = Find(arg);
        if (!opt)
            return "unknown option " + std::string(arg);
        if (std::find(given.begin(), given.end(), arg) != given.end())
            return std::string(arg) + " is given twice";
        given.push_back(arg);
        if (opt->value && !inlineValue) {
            if (i + 1 >= argc)
                return std::string(arg) + " needs a value (" + opt->value + ")";
            value = argv[++i];
        } else if (!opt->value && inlineValue) {
            return std::string(arg) + " takes no value";
        }
        if (std::string why = opt->set(o, value); !why.empty())
            return why;
    }
    if (o.help || o.version)
        return {};
    return CheckCombination(o, given);
}

std::string BatchUsage() {
    std::string u = "usage: gravity-batch [FILE]";
    for (const BatchOption& opt : OPTIONS) {
        u += std::string(" [") + opt.name;
        if (opt.value)
            u += std::string(" ") + opt.value;
        u += "]";
    }
    return u;
}

namespace {

// text wrapped at 80 columns, each line indented by `indent` spaces.
std::string Paragraph(std::string_view text, size_t indent) {
    constexpr size_t WIDTH = 80;
    std::string out, line(indent, ' ');
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        if (line.size() > indent && line.size() + 1 + word.size() > WIDTH) {
            out += line + "\n";
            line.assign(indent, ' ');
        }
        if (line.size() > indent)
            line += ' ';
        line += word;
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return out + line + "\n";
}

} // namespace

std::string BatchManual() {
    std::string m = "GRAVITY-BATCH(1)\n\nNAME\n"
                    "       gravity-batch - run a gravity system without a window\n\n"
                    "SYNOPSIS\n";
    m += Paragraph(BatchUsage().substr(7), 7);
    m += "\nDESCRIPTION\n";
    m += Paragraph("Builds a system (the random cluster the program starts with, the approximate "
                   "Solar System, the Solar System at J2000, the Solar System on a date from the "
                   "JPL ephemeris, or the system saved in FILE), runs it "
                   "for a number of passes "
                   "exactly as the program's window would, and writes the final system and, on "
                   "request, snapshots on the way as system files (.gravity), and a video of "
                   "the run or its frames as PNG pictures. It needs no display.",
                   7);
    m += "\nOPTIONS\n       FILE\n";
    m += Paragraph("A system file to open instead of a preset, with up to 1000000 bodies; its "
                   "units, method, gravity, camera and counters are taken as saved.",
                   14);
    for (const BatchOption& opt : OPTIONS) {
        m += std::string("       ") + opt.name + (opt.value ? std::string(" ") + opt.value : "") +
             "\n";
        m += Paragraph(opt.help, 14);
    }
    m += "\nOUTPUT\n";
    m += Paragraph("While it runs, a progress bar with the passes per second and the time left "
                   "goes to standard error when that is a terminal (never with --quiet). At the "
                   "end one line of key=value pairs separated by spaces goes to standard output: "
                   "passes (passes run), bodies (bodies left, absorbed ones not counted), "
                   "seconds (time of the passes), passes_per_s, method, relativity (none or sun), "
                   "threads, merges (the "
                   "merges of the run, each absorbing a body: the window's count), fast_share "
                   "(share of the passes that ran in the fast form), and the conservation "
                   "readout of the window over the passes run: energy_drift (the change of the "
                   "total energy over its start, without what merges took: the integration "
                   "error), merge_energy_share (what the merges changed, over the same start), "
                   "momentum_drift (the change of the momentum over the sum of m |v|), "
                   "angular_momentum_drift (the change of the angular momentum about the centre "
                   "of mass over its start, or over the sum of m |r| |v| about it now when it "
                   "starts at 0), each in the shortest form that reads back to the same number; "
                   "with --energy energy_error, energy_error_first_tenth and "
                   "energy_error_last_tenth; gravity (direct or tree), and with the tree its "
                   "theta and softening; with --force-error force_error_bodies (the bodies "
                   "measured), force_error_median, force_error_p99 and force_error_max. A value "
                   "that could not be computed (no scale, a "
                   "sum beyond the range of numbers, no pass run) is nan, never 0, and a line "
                   "on standard error says why. For the "
                   "j2000 preset earth_moon_offset_au, the distance in AU of the Earth-Moon "
                   "barycentre, relative to the Sun, from where its elements put it at the "
                   "system's date; with --video or --frames frames (the frames made) and "
                   "frames_per_s (frames over the seconds of the whole run, drawing and "
                   "encoding included). A video of F frames a second holds one frame of the "
                   "system as it starts and one every K passes after it, so 1 + passes / K "
                   "frames lasting that many over F seconds.",
                   7);
    m += "\nEXIT STATUS\n";
    m += Paragraph("0: done. 1: an output file or standard output could not be written (none "
                   "is left half written): a system file, a snapshot, a video or its frames (a "
                   "folder that cannot be written, a full disk, a failing or missing encoder, "
                   "gravity-render missing beside gravity-batch). 2: bad arguments, with a usage "
                   "line. 3: a bad "
                   "input file, with "
                   "FILE:LINE: what is wrong on standard error. 4: a pass would have left a "
                   "value infinite or not a number, or beyond what a system file holds, or the "
                   "gauss-radau step would have shrunk below 1e-12 of a pass (two bodies on a "
                   "collision course): the run stops before it, says which step and bodies on "
                   "standard error, and --out gets the last state, which a file holds. 130 and "
                   "143: interrupted by SIGINT or SIGTERM; the file being written is left as it "
                   "was, without a temporary file beside it.",
                   7);
    m += "\nEXAMPLES\n";
    m += "       gravity-batch --preset cluster --passes 1000 --out a.gravity\n";
    m += "       gravity-batch a.gravity --passes 500 --every 100 --out-dir snapshots\n";
    m += "       gravity-batch --preset j2000 --method leapfrog --passes 36525 --energy\n";
    m += "       gravity-batch --preset j2000 --method gauss-radau --passes 36525 --energy\n";
    m += "       gravity-batch --preset j2000 --passes 3650 --every 5 --video solar.mp4\n";
    m += "       gravity-batch --preset sky --date 2027-01-03 --asteroids --passes 365\n";
    m += "       gravity-batch --preset plummer --count 100000 --method leapfrog\n";
    m += "       gravity-batch --preset galaxies --count 100000 --force-error-sample 1000\n";
    m += "\nSEE ALSO\n       gravity(1); the system file is described in docs/system-file.md.\n";
    return m;
}

std::vector<BatchOptionText> BatchOptionTexts() {
    std::vector<BatchOptionText> texts;
    for (const BatchOption& opt : OPTIONS)
        texts.push_back({opt.name, opt.value, opt.help});
    return texts;
}
