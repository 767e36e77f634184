// The gravity-batch tests' fixture.
#include "batch_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "batch/batch_run.h"
#include "core/fast_pass.h"
#include "core/gravity_setting.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core/whole_file.h"

namespace {

void RestoreProcess() {
    ResetUnitsToLoadValues();
    ResetSystemStateToLoadValues();
    ResetGravitySettingToLoadValues();
    SetFastPassThreads(0);
}

std::string ReadStream(std::FILE* f) {
    std::string s;
    std::rewind(f);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        s.append(buffer, n);
    return s;
}

} // namespace

void BatchTest::SetUp() {
    RestoreProcess();
}

void BatchTest::TearDown() {
    RestoreProcess();
}

std::string BatchTest::Path(const std::string& name) {
    return folder.Path() + "/" + name;
}

std::string BatchTest::Slurp(const std::string& path) {
    std::string bytes, why;
    return ReadWholeFile(path, 1u << 30, bytes, why) ? bytes : std::string();
}

std::vector<std::string> BatchTest::Names(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

BatchTest::Result BatchTest::Run(std::vector<std::string> words, bool terminal,
                                 BatchFrames* frames) {
    std::vector<const char*> argv{"gravity-batch"};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    Result r;
    BatchOptions o;
    const std::string why = ParseBatchOptions(static_cast<int>(argv.size()), argv.data(), o);
    if (!why.empty()) {
        r.code = EXIT_BAD_ARGUMENTS;
        r.messages = why;
        return r;
    }
    std::FILE* out = std::tmpfile();
    std::FILE* messages = std::tmpfile();
    r.code = RunBatch(o, out, messages, terminal, frames);
    r.out = ReadStream(out);
    r.messages = ReadStream(messages);
    std::fclose(out);
    std::fclose(messages);
    return r;
}
