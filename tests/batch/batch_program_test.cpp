// The gravity-batch program as a user starts it: its exit codes, what goes to each of its
// two streams, its manual, and that it runs without Qt.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_run.h"
#include "batch_fixture.h"
#include "core/program_version.h"

namespace {

class BatchProgram : public BatchTest {
  protected:
    struct Outcome {
        int code = -1;
        std::string out, err;
    };
    // The program with `arguments` (already quoted for the shell), stdin empty.
    Outcome Start(const std::string& arguments) {
        const std::string out = Path("stdout"), err = Path("stderr");
        const std::string command = std::string(GRAVITY_BATCH_PROGRAM) + " " + arguments +
                                    " </dev/null >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        Outcome o;
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = Slurp(out);
        o.err = Slurp(err);
        return o;
    }
};

TEST_F(BatchProgram, ExitCodesAndStreams) {
    const Outcome done = Start("--passes 10 --count 30 --out " + Path("a.gravity"));
    EXPECT_EQ(done.code, EXIT_DONE) << done.err;
    EXPECT_EQ(done.out.rfind("passes=10 bodies=", 0), 0u) << done.out;
    EXPECT_EQ(done.err, "") << "stderr is no terminal: no progress bar";

    const Outcome bad = Start("--passes ten");
    EXPECT_EQ(bad.code, EXIT_BAD_ARGUMENTS);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("gravity-batch: --passes takes a whole number"), std::string::npos);
    EXPECT_NE(bad.err.find("\nusage: gravity-batch [FILE]"), std::string::npos) << bad.err;

    // A date the sky preset cannot take: its reason, the usage, nothing run.
    for (const char* date : {"1799-12-31", "2000-02-30", "yesterday"}) {
        const Outcome sky = Start(std::string("--preset sky --date ") + date);
        EXPECT_EQ(sky.code, EXIT_BAD_ARGUMENTS) << date;
        EXPECT_EQ(sky.out, "");
        EXPECT_EQ(sky.err.rfind(std::string("gravity-batch: --date: '") + date + "'", 0), 0u)
            << sky.err;
        EXPECT_NE(sky.err.find("\nusage: gravity-batch [FILE]"), std::string::npos) << sky.err;
    }
    const Outcome loose = Start("--method gauss-radau --epsilon 0.5");
    EXPECT_EQ(loose.code, EXIT_BAD_ARGUMENTS);
    EXPECT_EQ(loose.out, "");
    EXPECT_NE(loose.err.find("gravity-batch: --epsilon takes a number above 0 and at most 0.01, "
                             "not '0.5'"),
              std::string::npos)
        << loose.err;

    const Outcome input = Start(Path("") + " --passes 1");
    EXPECT_EQ(input.code, EXIT_BAD_INPUT);
    EXPECT_NE(input.err.find("is a folder, not a regular file"), std::string::npos) << input.err;

    const Outcome help = Start("--help");
    EXPECT_EQ(help.code, EXIT_DONE);
    EXPECT_EQ(help.out.rfind("GRAVITY-BATCH(1)", 0), 0u);
    EXPECT_NE(help.out.find("EXIT STATUS"), std::string::npos);

    for (const char* words : {"--version", "--passes 5 --version", "--every 3 --version"}) {
        const Outcome version = Start(words);
        EXPECT_EQ(version.code, EXIT_DONE) << words;
        EXPECT_EQ(version.out, std::string("gravity-batch ") + ProgramVersion() + "\n") << words;
        EXPECT_EQ(version.err, "") << words;
    }
    EXPECT_STRNE(ProgramVersion(), "");
}

TEST_F(BatchProgram, LinksNoQt) {
    const Outcome libraries = Start("--help >/dev/null; ldd " + std::string(GRAVITY_BATCH_PROGRAM));
    ASSERT_NE(libraries.out.find("libc.so"), std::string::npos) << libraries.out;
    EXPECT_EQ(libraries.out.find("Qt"), std::string::npos) << libraries.out;
}

// Standard output that cannot take the summary (a full disk, closed): exit 1 with a message,
// never a run reported done; what --out names is written all the same, and never through the
// closed descriptor.
TEST_F(BatchProgram, AnOutputStreamThatCannotBeWrittenExitsWithOne) {
    struct Case {
        const char* what;
        std::string arguments; // after the program's name, with the redirection of stdout
        const char* says;
    } cases[] = {
        {"a full disk", "--count 5 --passes 3 >/dev/full", "No space left on device"},
        {"a full disk and the merge log", "--count 300 --passes 40 --merges >/dev/full",
         "No space left on device"},
        {"the manual on a full disk", "--help >/dev/full", "No space left on device"},
        {"a closed output", "--count 5 --passes 3 --out " + Path("kept.gravity") + " >&-",
         "it is closed"},
        {"a closed output and the merge log", "--count 300 --passes 40 --merges >&-",
         "it is closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string err = Path("stderr");
        const int status = std::system(
            (std::string(GRAVITY_BATCH_PROGRAM) + " " + c.arguments + " </dev/null 2>" + err)
                .c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), EXIT_RUN_FAILED);
        const std::string said = Slurp(err);
        EXPECT_NE(
            said.find("gravity-batch: cannot write to standard output: " + std::string(c.says)),
            std::string::npos)
            << said;
    }
    const std::string kept = Slurp(Path("kept.gravity"));
    EXPECT_EQ(kept.rfind("# format = 1\n", 0), 0u) << kept.substr(0, 200);
    EXPECT_EQ(kept.find("passes="), std::string::npos) << "the summary went into the file";
}

// SIGINT or SIGTERM while --out is written: the temporary file goes with the program, the
// target stays as it was, and the exit code is 128 + the signal.
TEST_F(BatchProgram, AnInterruptedWriteLeavesNoTemporaryFileAndSaysSo) {
    const std::string dir = Path("signals");
    std::filesystem::create_directory(dir);
    const std::string target = dir + "/big.gravity";
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove(target);
        // A hundred thousand bodies: writing them takes long enough to be caught at it.
        std::vector<std::string> words = {
            GRAVITY_BATCH_PROGRAM, "--count", "100000", "--passes", "0", "--out", target};
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, Path("stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        // As soon as the temporary file is there.
        bool caught = false;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!caught && std::chrono::steady_clock::now() < give_up) {
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                caught |= entry.path().filename().string().find(".tmp-") != std::string::npos;
            if (!caught)
                std::this_thread::yield();
        }
        ASSERT_TRUE(caught) << "the temporary file never showed";
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        const bool written = WEXITSTATUS(status) == EXIT_DONE; // done before the signal came
        if (!written) {
            EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
            EXPECT_NE(Slurp(Path("stderr")).find("gravity-batch: interrupted"), std::string::npos);
            EXPECT_FALSE(std::filesystem::exists(target));
        }
        EXPECT_EQ(Names(dir),
                  written ? std::vector<std::string>{"big.gravity"} : std::vector<std::string>{})
            << "no temporary file is left";
    }
}

} // namespace
