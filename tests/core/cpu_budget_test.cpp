// cpu_budget: the CPUs a process may use, from quota texts, a fixture tree of control groups,
// this thread's affinity mask, and a copy of this program started under taskset.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cpu_budget.h"
#include "core/thread_pool.h"

namespace {

namespace fs = std::filesystem;

TEST(CpuBudget, CpuMaxTextsGiveTheirQuotaRoundedUp) {
    struct Case {
        const char* text;
        int cpus;
    };
    const Case cases[] = {
        {"max 100000\n", 0},
        {"max", 0},
        {"100000 100000\n", 1},
        {"150000 100000\n", 2},
        {"900000 100000", 9},
        {"50000 100000", 1},
        {"1000 100000", 1},
        {"  400000   100000  \n", 4},
        {"", 0},
        {"garbage", 0},
        {"-1 100000", 0},
        {"100000 0", 0},
        {"100000", 0},
        {"1e5 100000", 0},
        {"200000 100000 7", 0},
        {"200000x 100000", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cpu_budget::CpusOfCpuMax(c.text), c.cpus) << '"' << c.text << '"';
}

TEST(CpuBudget, CfsQuotasGiveTheirCpusRoundedUp) {
    struct Case {
        long long quota, period; // microseconds
        int cpus;
    };
    const Case cases[] = {
        {-1, 100000, 0},     {0, 100000, 0},        {100000, 100000, 1}, {250000, 100000, 3},
        {400000, 100000, 4}, {100000, 0, 0},        {100000, -5, 0},     {1, 1000000, 1},
        {600000, 50000, 12}, {1500000, 100000, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cpu_budget::CpusOfCfsQuota(c.quota, c.period), c.cpus)
            << c.quota << " / " << c.period;
}

// A folder of control-group files standing for /sys/fs/cgroup and its kin.
class CgroupTree {
  public:
    CgroupTree() {
        root_ = fs::temp_directory_path() /
                ("cpu_budget_test_" + std::to_string(getpid()) + "_" + std::to_string(next_++));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~CgroupTree() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // Writes `text` to the file at `path` (absolute, as on the real system) under the root.
    void Write(const std::string& path, const std::string& text) const {
        const fs::path file = root_ / path.substr(1);
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::string Root() const { return root_.string(); }

  private:
    static inline int next_ = 0;
    fs::path root_;
};

constexpr const char* kUnifiedMount =
    "30 25 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";
constexpr const char* kHybridMounts =
    "24 22 0:21 / /proc rw,nosuid - proc proc rw\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
    "39 36 0:35 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n"
    "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

TEST(CpuBudget, CgroupQuotaIsTheSmallestOnTheWayToTheRoot) {
    struct Case {
        const char* name;
        const char* mountinfo;
        const char* cgroups; // /proc/self/cgroup
        std::vector<std::pair<const char*, const char*>> files;
        int cpus;
    };
    const Case cases[] = {
        {"v2, no quota anywhere",
         kUnifiedMount,
         "0::/user.slice/app.scope\n",
         {{"/sys/fs/cgroup/user.slice/app.scope/cpu.max", "max 100000\n"},
          {"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"}},
         0},
        {"v2, the parent's quota binds the group",
         kUnifiedMount,
         "0::/user.slice/app.scope\n",
         {{"/sys/fs/cgroup/user.slice/app.scope/cpu.max", "max 100000\n"},
          {"/sys/fs/cgroup/user.slice/cpu.max", "300000 100000\n"}},
         3},
        {"v2, the group's own quota is smaller",
         kUnifiedMount,
         "0::/user.slice/app.scope\n",
         {{"/sys/fs/cgroup/user.slice/app.scope/cpu.max", "150000 100000\n"},
          {"/sys/fs/cgroup/user.slice/cpu.max", "800000 100000\n"}},
         2},
        {"v2 in a container: the namespace's root group",
         kUnifiedMount,
         "0::/\n",
         {{"/sys/fs/cgroup/cpu.max", "400000 100000\n"}},
         4},
        {"v2 without the cpu controller: no file, no quota",
         kUnifiedMount,
         "0::/user.slice\n",
         {},
         0},
        {"v1 hybrid: the cpu hierarchy's quota",
         kHybridMounts,
         "12:cpuset:/\n4:cpu,cpuacct:/batch/job7\n0::/\n",
         {{"/sys/fs/cgroup/cpu,cpuacct/batch/job7/cpu.cfs_quota_us", "200000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/batch/job7/cpu.cfs_period_us", "100000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/batch/cpu.cfs_quota_us", "-1\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/batch/cpu.cfs_period_us", "100000\n"}},
         2},
        {"v1 without a quota",
         kHybridMounts,
         "4:cpu,cpuacct:/\n0::/\n",
         {{"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
         0},
        {"v1 and v2 both limit: the smaller",
         kHybridMounts,
         "4:cpu,cpuacct:/\n0::/\n",
         {{"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "500000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"},
          {"/sys/fs/cgroup/unified/cpu.max", "300000 100000\n"}},
         3},
        {"a mount of a group (v1 container): the group is the mount point",
         "50 40 0:33 /docker/abc /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n",
         "3:cpu:/docker/abc\n",
         {{"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "700000\n"},
          {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
         7},
        {"a group outside the mount's own: the mount point",
         "50 40 0:33 /docker/abc /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n",
         "3:cpu:/elsewhere\n",
         {{"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "100000\n"},
          {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
         1},
        {"a mount point with a space",
         "30 25 0:26 / /mnt/cg\\040two rw - cgroup2 cgroup2 rw\n",
         "0::/a\n",
         {{"/mnt/cg two/a/cpu.max", "600000 100000\n"}},
         6},
        {"a quota file that is not a number",
         kHybridMounts,
         "4:cpu,cpuacct:/\n",
         {{"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "lots\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
         0},
        {"no cgroup mounted", "24 22 0:21 / /proc rw - proc proc rw\n", "0::/\n", {}, 0},
        {"empty texts", "", "", {}, 0},
    };
    for (const Case& c : cases) {
        CgroupTree tree;
        for (const auto& [path, text] : c.files)
            tree.Write(path, text);
        EXPECT_EQ(cpu_budget::CgroupCpusFrom(c.mountinfo, c.cgroups, tree.Root()), c.cpus)
            << c.name;
    }
}

// Restores the calling thread's affinity mask and GRAVITY_THREADS as the test found them.
class KeepMaskAndVariable {
  public:
    KeepMaskAndVariable() {
        CPU_ZERO(&mask_);
        sched_getaffinity(0, sizeof mask_, &mask_);
        if (const char* s = std::getenv("GRAVITY_THREADS")) {
            had_ = true;
            old_ = s;
        }
        unsetenv("GRAVITY_THREADS");
    }
    ~KeepMaskAndVariable() {
        sched_setaffinity(0, sizeof mask_, &mask_);
        if (had_)
            setenv("GRAVITY_THREADS", old_.c_str(), 1);
    }
    // The CPUs of the mask found, lowest first.
    std::vector<int> Cpus() const {
        std::vector<int> cpus;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &mask_))
                cpus.push_back(c);
        return cpus;
    }

  private:
    cpu_set_t mask_;
    bool had_ = false;
    std::string old_;
};

int Least(int a, int b) {
    return b > 0 && b < a ? b : a;
}

TEST(CpuBudget, DefaultThreadsFollowTheAffinityMask) {
    KeepMaskAndVariable keep;
    const std::vector<int> cpus = keep.Cpus();
    ASSERT_FALSE(cpus.empty());
    const int quota = cpu_budget::CgroupCpus();
    for (size_t n : {size_t{1}, size_t{2}, size_t{3}, cpus.size()}) {
        if (n > cpus.size())
            continue;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (size_t i = 0; i < n; ++i)
            CPU_SET(cpus[i], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0) << n << " CPUs";
        EXPECT_EQ(cpu_budget::AffinityCpus(), static_cast<int>(n));
        EXPECT_EQ(cpu_budget::UsableCpus(), Least(static_cast<int>(n), quota)) << n << " CPUs";
        EXPECT_EQ(ThreadPool::DefaultThreads(), Least(static_cast<int>(n), quota)) << n << " CPUs";
    }
}

// The default as this process finds it: its mask (counted here directly) cut by its quota.
// Started by the next test under taskset with the count it expects in CPU_BUDGET_EXPECT.
TEST(CpuBudget, DefaultThreadsAreTheCpusThisProcessMayUse) {
    KeepMaskAndVariable keep;
    const int mask = static_cast<int>(keep.Cpus().size());
    EXPECT_EQ(ThreadPool::DefaultThreads(), Least(mask, cpu_budget::CgroupCpus()));
    if (const char* expect = std::getenv("CPU_BUDGET_EXPECT")) {
        EXPECT_EQ(ThreadPool::DefaultThreads(), std::atoi(expect));
    }
}

// Runs argv, returns its exit status and leaves its output in `output`.
int RunProgram(const std::vector<std::string>& args, std::string& output) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

TEST(CpuBudget, ACopyStartedUnderTasksetUsesItsCpus) {
    if (!OnPath("taskset"))
        GTEST_SKIP() << "no taskset on PATH";
    KeepMaskAndVariable keep; // the copy inherits no GRAVITY_THREADS
    const std::vector<int> cpus = keep.Cpus();
    const size_t n = std::min<size_t>(2, cpus.size());
    std::string list;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            list += ',';
        list += std::to_string(cpus[i]);
    }
    const int expect = Least(static_cast<int>(n), cpu_budget::CgroupCpus());
    setenv("CPU_BUDGET_EXPECT", std::to_string(expect).c_str(), 1);
    std::string output;
    const int status =
        RunProgram({"taskset", "-c", list, fs::read_symlink("/proc/self/exe").string(),
                    "--gtest_filter=CpuBudget.DefaultThreadsAreTheCpusThisProcessMayUse"},
                   output);
    unsetenv("CPU_BUDGET_EXPECT");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace
