// The system file tests' fixture and their small system.
#include "system_fixture.h"

#include "build/presets.h"
#include "core/gravity_setting.h"
#include "core/mass_view.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core/whole_file.h"
#include "view/geometry.h"

namespace {

void RestoreProcess() {
    ResetUnitsToLoadValues();
    ResetSystemStateToLoadValues();
    ResetGeometryToLoadValues();
    ResetGravitySettingToLoadValues();
    ClearMassView();
}

} // namespace

void SystemFileTest::SetUp() {
    RestoreProcess();
}

void SystemFileTest::TearDown() {
    RestoreProcess();
}

std::string SystemFileTest::Folder() {
    return folder.Path();
}

std::string SystemFileTest::WriteText(const std::string& name, const std::string& text) {
    const std::string path = Folder() + "/" + name;
    std::string why;
    EXPECT_TRUE(ReplaceWholeFile(path, text, why)) << why;
    return path;
}

std::unique_ptr<MassList> BuildCrowd(const Crowd& c) {
    ApplyStartupPlanetaryUnits();
    auto list = std::make_unique<MassList>();
    BuildStartupSystem(*list, c.bodies, c.seed, JexPoint(220, 960, 0));
    for (Mass* b = list->head; b; b = b->next) {
        if (b->IsTextLine())
            continue;
        b->pos = JexPoint(b->pos.fx * c.spread, b->pos.fy * c.spread, b->pos.fz * c.spread, true);
        b->prevPos = b->nextPos = b->pos;
        b->radius *= c.radius;
        b->vel = JexPoint(b->vel.fx * c.speed, b->vel.fy * c.speed, b->vel.fz * c.speed, true);
    }
    return list;
}

std::string SmallSystemText() {
    return "# format = 1\n"
           "# units = planetary\n"
           "# method = heun\n"
           "# passes = 7\n"
           "# StarCount = 4\n"
           "# totalSteps = 7\n"
           "kind,id,mass,radius,x,y,z,vx,vy,vz,prev_x,prev_y,prev_z,size,condemned,absorber,line\n"
           "text,0,0,0,220,960,0,0,0,0,0,0,0,0,0,0,hint\n"
           "text,0,0,0,5,5,0,0,0,0,0,0,0,0,0,0,status\n"
           "debris,4,7e-10,7.5,1.00001,0.5,0,0,0.01,0,1.00001,0.49,0,1,1,2,\n"
           "satellite,3,0.0123,1900,-1,0.25,0.125,0.001,-0.002,0,-1.001,0.252,0.125,2,0,0,\n"
           "planet,2,1,6500,1,0.5,0,0,0.01,0,1,0.49,0,3,0,0,\n"
           "star,1,332830,696000,0,0,0,0,0,0,0,0,0,4,0,0,\n";
}

Parsed Parse(const std::string& text, size_t maxBodies) {
    Parsed p;
    p.ok = ParseSystemText(text, "test.gravity", maxBodies, p.d, p.error);
    return p;
}

SystemDescription SmallSystem() {
    Parsed p = Parse(SmallSystemText());
    EXPECT_TRUE(p.ok) << p.error.Text();
    return p.d;
}
