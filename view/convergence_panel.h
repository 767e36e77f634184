// The convergence check's panel (View > Check Convergence) in the scene's top left corner: the
// verdict, the difference and what it is measured against (ConvergenceLines of
// core/convergence_check.h), drawn into each frame as a scene layer over the data lines.
#pragma once

#include "view/scene.h"

class ConvergenceCheck;

class ConvergencePanel : public SceneLayers {
  public:
    explicit ConvergencePanel(const ConvergenceCheck& check) : check(check) {}
    void BehindGlyphs(MassList&, JexMemDC&) override {}
    void OverGlyphs(MassList&, JexMemDC&) override {}
    void OverDataLines(MassList& list, JexMemDC& frame) override; // while the check is on

  private:
    const ConvergenceCheck& check;
};
