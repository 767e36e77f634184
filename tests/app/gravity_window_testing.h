// What the tests check of the main window beyond its design's members: the state of the
// program's own additions (remembered settings, the window fitting its client size, the start
// hint) and the few operations a test calls directly. A friend of GravityWindow; the run's
// state is reached through RunOf.
#pragma once

#include <string>

#include "app/gravity_window.h"

class GravityWindowTesting {
  public:
    static RunSettings CurrentRunSettings(const GravityWindow& w) { return w.CurrentRunSettings(); }
    static void StillRedraw(GravityWindow& w) { w.StillRedraw(); }
    static void StopMotion(GravityWindow& w) { w.StopMotion(); }
    static void SystemReplaced(GravityWindow& w) { w.SystemReplaced(); }

    static bool StartAsILeftIt(const GravityWindow& w) { return w.startAsILeftIt; }
    static int LayoutChoice(const GravityWindow& w) { return w.layoutChoice; }
    static const std::string& BackgroundFile(const GravityWindow& w) { return w.backgroundFile; }
    static void SaveSettings(GravityWindow& w) { w.SaveSettings(); }

    static bool LayoutFollowsClient(const GravityWindow& w) { return w.layoutFollowsClient; }
    static void FitLayoutToClient(GravityWindow& w, int clientWidth, int clientHeight) {
        w.FitLayoutToClient(clientWidth, clientHeight);
    }
    static unsigned DataPanelRoom(const GravityWindow& w) { return w.DataPanelRoom(); }
    static bool StartHintShown(const GravityWindow& w) { return w.startHintShown; }
};
