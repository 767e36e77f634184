// Several scene layers laid into one frame: each depth calls them in the order given.
#pragma once

#include "view/scene.h"

class SceneLayerStack : public SceneLayers {
  public:
    SceneLayerStack(SceneLayers& first, SceneLayers& second, SceneLayers& third)
        : layers{&first, &second, &third} {}
    void BehindGlyphs(MassList& list, JexMemDC& frame) override {
        for (SceneLayers* l : layers)
            l->BehindGlyphs(list, frame);
    }
    void OverGlyphs(MassList& list, JexMemDC& frame) override {
        for (SceneLayers* l : layers)
            l->OverGlyphs(list, frame);
    }
    void OverDataLines(MassList& list, JexMemDC& frame) override {
        for (SceneLayers* l : layers)
            l->OverDataLines(list, frame);
    }

  private:
    SceneLayers* layers[3];
};
