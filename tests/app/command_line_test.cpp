// The program's own options: --help and --version answered on the terminal without a display,
// "--" ending the options so that a file may be named "--help".
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/program_version.h"

namespace {

TEST(ProgramArguments, HelpAndVersionBeforeTheEndOfTheOptions) {
    struct Case {
        std::vector<const char*> words; // after the program's name
        bool help, version;
    } cases[] = {
        {{}, false, false},
        {{"--help"}, true, false},
        {{"--version"}, false, true},
        {{"system.gravity"}, false, false},
        {{"-platform", "offscreen", "--help"}, true, false},
        {{"--version", "--help"}, true, true},
        {{"--", "--help"}, false, false}, // a file named --help
        {{"--", "--version"}, false, false},
        {{"./--help"}, false, false},
        {{"--helpful"}, false, false},
        {{"-h"}, false, false}, // left to Qt and the window, as before
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"gravity"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        std::string line;
        for (const char* w : c.words)
            line += std::string(w) + " ";
        SCOPED_TRACE(line);
        const ProgramArguments a = ReadProgramArguments(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(a.help, c.help);
        EXPECT_EQ(a.version, c.version);
    }
}

TEST(ProgramArguments, TheFileIsWhatFollowsTheEndOfTheOptions) {
    struct Case {
        const char* line; // as the platform joins the words
        const char* file;
    } cases[] = {
        {"-- --help", "--help"},
        {"--", ""},
        {"-- -- x", "-- x"},
        {"system.gravity", "system.gravity"},
        {"./--help", "./--help"},
        {"--help", "--help"},
        {"--x.gravity", "--x.gravity"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string buffer = c.line;
        EXPECT_STREQ(WithoutOptionsEnd(buffer.data()), c.file) << c.line;
    }
    EXPECT_EQ(WithoutOptionsEnd(nullptr), nullptr);
}

struct Outcome {
    int code = -1;
    std::string out;
};

// The real program with these words and no display at all.
Outcome RunProgram(const std::string& words) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                std::string(GRAVITY_PROGRAM) + "' " + words + " 2>/dev/null";
    Outcome o;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return o;
    std::array<char, 512> chunk{};
    while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe))
        o.out.append(chunk.data(), n);
    const int status = pclose(pipe);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

TEST(ProgramArguments, TheProgramAnswersOnTheTerminalWithoutADisplay) {
    const Outcome help = RunProgram("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out, ProgramHelp());
    EXPECT_EQ(help.out.rfind("usage: gravity [--] [FILE]\n", 0), 0u);
    EXPECT_NE(help.out.find("man gravity"), std::string::npos);

    const Outcome version = RunProgram("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("gravity ") + ProgramVersion() + "\n");

    // A file named --help is no option after "--": the program wants a display for it, says so
    // and ends with the code of a failed start.
    const Outcome file = RunProgram("-- --help");
    EXPECT_EQ(file.code, 255);
    EXPECT_EQ(file.out, "");
}

} // namespace
