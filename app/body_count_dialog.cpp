// The count dialog: the fields filled from the last choice, both checked on OK.
#include "app/body_count_dialog.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "build/generated_system.h"
#include "platform/api.h"
#include "resources/resource_ids.h"

namespace {

constexpr int FIELD_ROOM = 64; // bytes of a field read; the largest seed takes 10

BodyCountDialog* asking = nullptr; // the dialog Ask runs, for its procedure

INT_PTR BodyCountDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    return asking ? asking->Handle(dialog, message, w, l) : INT_PTR{FALSE};
}

// The text without blanks around it.
std::string_view Trimmed(const char* text) {
    std::string_view t(text);
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

// A whole number from low to high, or what is wrong with it.
template <class T>
std::string ReadWhole(const char* text, const char* what, T low, T high, T& value) {
    const std::string_view t = Trimmed(text);
    T v{};
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || v < low || v > high)
        return std::string("the ") + what + " must be a whole number from " + std::to_string(low) +
               " to " + std::to_string(high) + ", not '" + std::string(t) + "'";
    value = v;
    return {};
}

} // namespace

std::string ReadBodyCount(const char* text, int& count) {
    return ReadWhole<int>(text, "count", GENERATED_MIN_BODIES, GENERATED_MAX_BODIES, count);
}

std::string ReadSeed(const char* text, uint64_t& seed) {
    return ReadWhole<uint64_t>(text, "seed", 0, 4294967295u, seed);
}

bool BodyCountDialog::Ask(HINSTANCE instance, HWND owner, const char* title) {
    BodyCountDialog* outer = asking;
    asking = this;
    caption = title ? title : "";
    const INT_PTR result =
        DialogBoxParamA(instance, MAKEINTRESOURCEA(BODY_COUNT_DIALOG), owner, BodyCountDlgProc, 0);
    asking = outer;
    return result == IDOK;
}

INT_PTR BodyCountDialog::Handle(HWND dialog, UINT message, WPARAM w, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowTextA(dialog, caption.c_str());
        const std::string range = "Bodies, from " + std::to_string(GENERATED_MIN_BODIES) + " to " +
                                  std::to_string(GENERATED_MAX_BODIES) + ":";
        SetDlgItemTextA(dialog, IDC_COUNT_RANGE, range.c_str());
        SetDlgItemTextA(dialog, IDC_COUNT_BODIES, std::to_string(choice.count).c_str());
        SetDlgItemTextA(dialog, IDC_COUNT_SEED, std::to_string(choice.seed).c_str());
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(w)) {
        case IDOK:
            if (Take(dialog))
                EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool BodyCountDialog::Take(HWND dialog) {
    BodyCountChoice taken;
    const struct {
        int id;
        std::string (*read)(const char*, BodyCountChoice&);
    } fields[] = {
        {IDC_COUNT_BODIES,
         [](const char* t, BodyCountChoice& c) { return ReadBodyCount(t, c.count); }},
        {IDC_COUNT_SEED, [](const char* t, BodyCountChoice& c) { return ReadSeed(t, c.seed); }},
    };
    for (const auto& field : fields) {
        char typed[FIELD_ROOM] = "";
        const UINT length = GetDlgItemTextA(dialog, field.id, typed, sizeof typed);
        // A text that fills the room may have been cut: never a number in range.
        const std::string why =
            length + 1 >= sizeof typed ? "the text is far too long" : field.read(typed, taken);
        if (!why.empty()) {
            const std::string message = "The system cannot be built: " + why + ".";
            MessageBoxA(dialog, message.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
            SetFocus(GetDlgItem(dialog, field.id));
            return false;
        }
    }
    choice = taken;
    return true;
}
