// How many CPUs this process may use: the CPUs its affinity mask allows (taskset, a
// scheduler's cpuset) cut by the CPU time its control group grants (a container's quota).
#pragma once

#include <string>
#include <string_view>

namespace cpu_budget {

// CPUs the process may run on and may keep busy: the smaller of AffinityCpus and
// CgroupCpus where each is known, else the hardware threads; at least 1.
int UsableCpus();

// CPUs in the calling thread's affinity mask (sched_getaffinity), 0 when unknown.
int AffinityCpus();

// CPUs the process's control groups grant (the smallest quota on the way from its group up
// to the root, read from /proc/self/mountinfo and /proc/self/cgroup), 0 for no quota.
int CgroupCpus();

// The same from the texts of /proc/self/mountinfo and /proc/self/cgroup, with mount points
// looked up under `root` (empty for the real file system; a folder of fixtures in tests).
int CgroupCpusFrom(std::string_view mountinfo, std::string_view cgroups, const std::string& root);

// CPUs a cgroup v2 cpu.max text grants: "<quota> <period>" in microseconds gives the quota
// over the period rounded up (a quota of 1.5 CPUs keeps two threads partly busy); "max ..."
// (no quota) and text that is not a quota give 0.
int CpusOfCpuMax(std::string_view text);

// CPUs a cgroup v1 quota grants: cpu.cfs_quota_us over cpu.cfs_period_us, rounded up;
// a negative quota (-1: none) or a period that is not positive gives 0.
int CpusOfCfsQuota(long long quotaMicros, long long periodMicros);

} // namespace cpu_budget
