// The Kepler's law window (View > Kepler's Law, template 140): for every body going round the
// system's most massive star alone, a, its period from its elements and as measured by its
// turns (KeplerLawWatch, sampled after every pass while the window is shown), a^3 / T^2 and the
// star's G M that they give. The table finds every body's reference, O(N^2), so it is made
// again now and then (every KEPLER_REFRESH_MS while the motion runs), not every frame. Made on
// first use; Close and Escape hide it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/kepler_law_watch.h"
#include "platform/api_types.h"

class MassList;
class RunHost;

inline constexpr int KEPLER_REFRESH_MS = 1000;

class KeplerLawWindow {
  public:
    explicit KeplerLawWindow(RunHost& runHost) : host(runHost) {}
    ~KeplerLawWindow();
    KeplerLawWindow(const KeplerLawWindow&) = delete;
    KeplerLawWindow& operator=(const KeplerLawWindow&) = delete;

    // Makes the window when there is none, fills it and shows it; the periods are measured
    // from now on.
    void Show();
    bool Shown() const;
    // After each pass while shown: each listed body's turn about the star.
    void AfterPass(const MassList& list);
    // After each frame of passes: the table made again when KEPLER_REFRESH_MS have passed.
    void AfterTick();
    // The table made again now from the host's list (measured periods kept).
    void Refresh();
    // The system was replaced or rewound: the turns are counted afresh and the table remade.
    void Restart();

    const std::vector<std::string>& Lines() const { return lines; }
    HWND Dialog() const { return dialog; }
    // Every message of the dialog (KeplerLawDlgProc forwards them).
    int Handle(HWND dialog, UINT message, WPARAM w, LPARAM l);

  private:
    static int Line(void* context, int index, char* text, int size);

    RunHost& host;
    HWND dialog = nullptr;
    std::vector<std::string> lines;
    KeplerLawWatch watch; // the table and the turns counted while the window is shown
    std::chrono::steady_clock::time_point lastRefresh{};
};

// Dialog procedure of template 140: forwards every message to the Kepler's law window whose
// dialog it is (the program has one).
INT_PTR KeplerLawDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l);
