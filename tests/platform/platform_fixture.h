// Fixture for the window, loop, dialog and menu tests: a window class whose procedure records
// every message it gets, and helpers to run the loop the way the program does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/api.h"
#include "platform/resources.h"
#include "platform/testing.h"

struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Seen>& SeenMessages() {
    static std::vector<Seen> seen;
    return seen;
}

// Called by the recording procedures before default handling; return true to stop there.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Hook() {
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;
    return hook;
}

inline LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    SeenMessages().push_back({hwnd, msg, w, l});
    LRESULT result = 0;
    if (Hook() && Hook()(hwnd, msg, w, l, &result))
        return result;
    return DefWindowProcA(hwnd, msg, w, l);
}

inline INT_PTR RecordingDlgProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    SeenMessages().push_back({hwnd, msg, w, l});
    LRESULT result = 0;
    if (Hook() && Hook()(hwnd, msg, w, l, &result))
        return result;
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

class PlatformTest : public ::testing::Test {
  protected:
    static constexpr const char* kClass = "PlatformTestWindow";

    static void SetUpTestSuite() {
        ASSERT_TRUE(StartOffscreenApplication());
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = RecordingProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = kClass;
        RegisterClassExA(&wc); // 0 when an earlier suite registered it already
    }
    void SetUp() override {
        TestResetPlatform();
        SeenMessages().clear();
        Hook() = nullptr;
    }
    void TearDown() override {
        Hook() = nullptr;
        TestResetPlatform();
        ClearResources();
    }

    HWND MakeWindow(HMENU menu = nullptr, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        return CreateWindowExA(0, kClass, "test", style, 10, 10, 400, 300, nullptr, menu,
                               GetModuleHandleA(nullptr), nullptr);
    }

    // The messages of one kind the window got, in order.
    static std::vector<Seen> Of(UINT msg) {
        std::vector<Seen> out;
        for (const Seen& s : SeenMessages())
            if (s.msg == msg)
                out.push_back(s);
        return out;
    }

    // The program's loop with accelerators, until idle.
    static void RunLoop(HWND hwnd, HACCEL accel) {
        MSG msg;
        int idleRounds = 0;
        for (int round = 0; round < 200 && idleRounds < 3; ++round) {
            bool any = false;
            while (
                PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) { // also lets Qt deliver its events
                any = true;
                if (msg.message == WM_QUIT)
                    return;
                if (accel && TranslateAcceleratorA(hwnd, accel, &msg))
                    continue;
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            idleRounds = any ? 0 : idleRounds + 1;
        }
    }
};
