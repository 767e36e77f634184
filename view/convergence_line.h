// The convergence check's line in the message panel below the scene (View > Check
// Convergence), beside the conservation line: the check's figure and verdict, drawn into each
// frame as a scene layer over the data lines.
#pragma once

#include "view/scene.h"

class ConvergenceCheck;

// The frame y of the line's top: a line of the message panel next to the conservation line's
// place (whether that line is shown or not), clear of the hint line.
int ConvergenceLineTop();

class ConvergenceLine : public SceneLayers {
  public:
    explicit ConvergenceLine(const ConvergenceCheck& check) : check(check) {}
    void BehindGlyphs(MassList&, JexMemDC&) override {}
    void OverGlyphs(MassList&, JexMemDC&) override {}
    void OverDataLines(MassList& list, JexMemDC& frame) override; // while the check is on

  private:
    const ConvergenceCheck& check;
};

// Several scenes' layers laid into one frame, each depth in the order they were given.
class SceneLayerStack : public SceneLayers {
  public:
    SceneLayerStack(SceneLayers& first, SceneLayers& second, SceneLayers& third)
        : layers{&first, &second, &third} {}
    void BehindGlyphs(MassList& list, JexMemDC& frame) override;
    void OverGlyphs(MassList& list, JexMemDC& frame) override;
    void OverDataLines(MassList& list, JexMemDC& frame) override;

  private:
    SceneLayers* layers[3];
};
