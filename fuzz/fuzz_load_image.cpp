// Fuzz target: loading a picture file (LoadImageA with LR_LOADFROMFILE) made of arbitrary
// bytes. Promises: no crash, no leak, and a picture that loads has a sane size within
// the loader's memory limit and can be released.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/api.h"
#include "platform/testing.h"

namespace {

constexpr long long kMaxDecodedBytes = 256ll * 1024 * 1024; // the loader's limit, 4 bytes a pixel

std::string& PicturePath() {
    static std::string path;
    return path;
}

void RemovePicture() {
    if (!PicturePath().empty())
        unlink(PicturePath().c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzStartPlatform();
    const char* dir = std::getenv("TMPDIR");
    std::string templ = std::string(dir && *dir ? dir : "/tmp") + "/gravity-fuzz-picture-XXXXXX";
    int fd = mkstemp(templ.data());
    if (fd < 0) {
        std::perror("fuzz: mkstemp");
        std::abort();
    }
    close(fd);
    PicturePath() = templ;
    std::atexit(RemovePicture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(PicturePath().c_str(), "wb");
    FUZZ_CHECK(f != nullptr, "cannot write " + PicturePath());
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);

    // The same bytes are read three ways, chosen by the input's length so that the bytes
    // themselves stay a plain picture file: as a bitmap at its own size, as a bitmap
    // stretched to 17 x 9, and as an icon.
    const int how = static_cast<int>(size % 3);
    const char* path = PicturePath().c_str();
    if (how == 2) {
        HANDLE icon = LoadImageA(nullptr, path, IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
        if (icon)
            FUZZ_CHECK(DestroyIcon(static_cast<HICON>(icon)), "a loaded icon cannot be destroyed");
        return 0;
    }
    const int w = how == 1 ? 17 : 0, h = how == 1 ? 9 : 0;
    HANDLE picture = LoadImageA(nullptr, path, IMAGE_BITMAP, w, h, LR_LOADFROMFILE);
    if (!picture)
        return 0;
    HBITMAP bitmap = static_cast<HBITMAP>(picture);
    int width = 0, height = 0;
    FUZZ_CHECK(TestGetBitmapSize(bitmap, &width, &height), "a loaded bitmap has no size");
    const std::string size_text = std::to_string(width) + " x " + std::to_string(height);
    FUZZ_CHECK(width > 0 && height > 0, "empty bitmap " + size_text);
    FUZZ_CHECK(static_cast<long long>(width) * height * 4 <= kMaxDecodedBytes,
               "bitmap beyond the memory limit: " + size_text);
    if (how == 1)
        FUZZ_CHECK(width == 17 && height == 9, "asked for 17 x 9, got " + size_text);
    // Reading a corner pixel touches the decoded data.
    FUZZ_CHECK(TestGetBitmapPixel(bitmap, width - 1, height - 1) != CLR_INVALID,
               "corner pixel of a " + size_text + " bitmap unreadable");
    FUZZ_CHECK(DeleteObject(bitmap), "a loaded bitmap cannot be deleted");
    return 0;
}
