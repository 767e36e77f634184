// The CPUs this process may use, from its affinity mask and its control groups' CPU quota.
#include "core/cpu_budget.h"

#include <sched.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace cpu_budget {
namespace {

// The whitespace-separated fields of one line.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Calls f(line) for every line of the text.
template <class F> void ForEachLine(std::string_view text, F f) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        f(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

// A whole decimal number (a sign allowed), or false.
bool Whole(std::string_view s, long long& value) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    return ec == std::errc() && ptr == end && !s.empty();
}

// A mount point as mountinfo writes it, with its escapes (\040 for a space) undone.
std::string Unescaped(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3') {
            out.push_back(
                static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

bool HasToken(std::string_view list, std::string_view token) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (list.substr(0, comma) == token)
            return true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

// Where one cgroup hierarchy is mounted: the folder and the group it shows at that folder.
struct Mount {
    std::string point;      // mount point, e.g. /sys/fs/cgroup
    std::string root = "/"; // the group the mount point is, e.g. / or /docker/<id>
    bool found = false;
};

// The cgroup2 mount (v2) or the cgroup mount holding the cpu controller (v1).
Mount FindMount(std::string_view mountinfo, bool unified) {
    Mount mount;
    ForEachLine(mountinfo, [&](std::string_view line) {
        if (mount.found)
            return;
        const std::vector<std::string_view> f = Fields(line);
        // id parent dev root point options [optional ...] - type source super-options
        if (f.size() < 5)
            return;
        size_t dash = 6;
        while (dash < f.size() && f[dash] != "-")
            ++dash;
        if (dash + 1 >= f.size())
            return;
        const std::string_view type = f[dash + 1];
        const std::string_view super = dash + 3 < f.size() ? f[dash + 3] : std::string_view();
        const bool match = unified ? type == "cgroup2" : type == "cgroup" && HasToken(super, "cpu");
        if (!match)
            return;
        mount.root = Unescaped(f[3]);
        mount.point = Unescaped(f[4]);
        mount.found = true;
    });
    return mount;
}

// The process's group in the v2 hierarchy ("0::path") or in the v1 one holding cpu.
bool FindGroup(std::string_view cgroups, bool unified, std::string& path) {
    bool found = false;
    ForEachLine(cgroups, [&](std::string_view line) {
        const size_t a = line.find(':');
        const size_t b = a == std::string_view::npos ? a : line.find(':', a + 1);
        if (found || b == std::string_view::npos)
            return;
        const std::string_view id = line.substr(0, a);
        const std::string_view controllers = line.substr(a + 1, b - a - 1);
        const bool match =
            unified ? id == "0" && controllers.empty() : HasToken(controllers, "cpu");
        if (match) {
            path = std::string(line.substr(b + 1));
            found = true;
        }
    });
    return found;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The quota of the group in folder `dir` (0: none or unreadable).
int QuotaIn(const std::string& dir, bool unified) {
    std::string text;
    if (unified)
        return ReadFile(dir + "/cpu.max", text) ? CpusOfCpuMax(text) : 0;
    std::string period;
    long long q = 0, p = 0;
    if (!ReadFile(dir + "/cpu.cfs_quota_us", text) ||
        !ReadFile(dir + "/cpu.cfs_period_us", period) || !Whole(Trimmed(text), q) ||
        !Whole(Trimmed(period), p))
        return 0;
    return CpusOfCfsQuota(q, p);
}

// The smallest quota from the process's group up to the hierarchy's mount point.
int HierarchyCpus(std::string_view mountinfo, std::string_view cgroups, const std::string& root,
                  bool unified) {
    const Mount mount = FindMount(mountinfo, unified);
    std::string group;
    if (!mount.found || !FindGroup(cgroups, unified, group))
        return 0;
    // The group below the mount's own; a group outside it (another namespace's view) is
    // taken as the mount point itself.
    std::string below;
    const std::string& base = mount.root;
    if (base == "/")
        below = group == "/" ? "" : group;
    else if (group.compare(0, base.size(), base) == 0 &&
             (group.size() == base.size() || group[base.size()] == '/'))
        below = group.substr(base.size());
    while (!below.empty() && below.back() == '/')
        below.pop_back();
    int least = 0;
    for (;;) {
        const int cpus = QuotaIn(root + mount.point + below, unified);
        if (cpus > 0 && (least == 0 || cpus < least))
            least = cpus;
        if (below.empty())
            break;
        below.erase(below.rfind('/'));
    }
    return least;
}

} // namespace

int CpusOfCfsQuota(long long quotaMicros, long long periodMicros) {
    if (quotaMicros <= 0 || periodMicros <= 0)
        return 0;
    const long long cpus = quotaMicros / periodMicros + (quotaMicros % periodMicros != 0);
    return cpus > 1 << 20 ? 1 << 20 : static_cast<int>(cpus);
}

int CpusOfCpuMax(std::string_view text) {
    const std::vector<std::string_view> f = Fields(Trimmed(text));
    long long quota = 0, period = 0;
    if (f.size() != 2 || !Whole(f[0], quota) || !Whole(f[1], period))
        return 0; // "max 100000", or not a quota at all
    return CpusOfCfsQuota(quota, period);
}

int CgroupCpusFrom(std::string_view mountinfo, std::string_view cgroups, const std::string& root) {
    const int v2 = HierarchyCpus(mountinfo, cgroups, root, true);
    const int v1 = HierarchyCpus(mountinfo, cgroups, root, false);
    if (v2 > 0 && v1 > 0)
        return v2 < v1 ? v2 : v1;
    return v2 > 0 ? v2 : v1;
}

int CgroupCpus() {
    std::string mountinfo, cgroups;
    if (!ReadFile("/proc/self/mountinfo", mountinfo) || !ReadFile("/proc/self/cgroup", cgroups))
        return 0;
    return CgroupCpusFrom(mountinfo, cgroups, "");
}

int AffinityCpus() {
    // The mask grows until it holds every CPU the kernel knows.
    for (int size = 1024; size <= 1 << 20; size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (!set)
            return 0;
        const size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, set);
        const int got = sched_getaffinity(0, bytes, set);
        const int count = got == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (got == 0)
            return count;
        if (errno != EINVAL)
            return 0;
    }
    return 0;
}

int UsableCpus() {
    int cpus = AffinityCpus();
    if (cpus <= 0)
        cpus = static_cast<int>(std::thread::hardware_concurrency());
    const int quota = CgroupCpus();
    if (quota > 0 && (cpus <= 0 || quota < cpus))
        cpus = quota;
    return cpus > 0 ? cpus : 1;
}

} // namespace cpu_budget
