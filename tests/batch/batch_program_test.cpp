// The gravity-batch program as a user starts it: its exit codes, what goes to each of its
// two streams, its manual, and that it runs without Qt.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "batch/batch_run.h"
#include "batch_fixture.h"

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
}

TEST_F(BatchProgram, LinksNoQt) {
    const Outcome libraries = Start("--help >/dev/null; ldd " + std::string(GRAVITY_BATCH_PROGRAM));
    ASSERT_NE(libraries.out.find("libc.so"), std::string::npos) << libraries.out;
    EXPECT_EQ(libraries.out.find("Qt"), std::string::npos) << libraries.out;
}

} // namespace
