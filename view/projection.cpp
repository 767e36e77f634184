// Whole-degree trigonometric tables, the screen mapping and Mass::Perspective.
#include "view/projection.h"

#include <cmath>

#include "core/kind_table.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core/vectors.h"
#include "view/geometry.h"

double sinTable[360];
double cosTable[360];

namespace {

constexpr double DEGREE = 0.017453292519943295; // rad, pi / 180 as a double
// The angle steps convert radians to degrees with this shortened pi, not M_PI.
constexpr double PI_SHORT = 3.1415926535;

} // namespace

void InitSinCosTables() {
    for (int i = 0; i < 360; ++i) {
        sinTable[i] = std::sin(i * DEGREE);
        cosTable[i] = std::cos(i * DEGREE);
    }
}

int ReduceDegrees(int angle) {
    // The remainder lies in -359..359 for every int, so adding 360 cannot overflow.
    return (angle % 360 + 360) % 360;
}

double sind(int angle) {
    return sinTable[ReduceDegrees(angle)];
}

double cosd(int angle) {
    return cosTable[ReduceDegrees(angle)];
}

PerspectiveConstants PerspectiveConstantsOf(int kind) {
    const BodyKind* k = FindKind(kind);
    if (!k)
        return {0.0, 0.0};
    return {k->depthCoefficient, k->sizeGain};
}

int32_t ScreenX(double fx) {
    return TruncInt32(fx * cv);
}

int32_t ScreenY(double fy) {
    return TruncInt32(-(fy * cv));
}

int32_t ScreenDepth(double fz) {
    return TruncInt32(fz * cv);
}

CameraPoint CameraCoordinates(const MassList* list, double X, double Y, double Z) {
    const double scale = list ? list->scale : 1.0;
    const double turn = list ? list->turn : 0.0;
    const double tilt = list ? list->tilt : 0.0;
    CameraPoint v{X, Y, Z};

    // Directions are quantised to whole degrees: the angle is truncated before the
    // table lookup. A NaN angle counts as non-zero and truncates to 0 degrees.
    if (turn != 0.0) {
        const double r = std::sqrt(X * X + Y * Y);
        const double theta = std::atan2(Y, X) * 180.0 / PI_SHORT + turn;
        const int d = TruncInt32(theta);
        v.x = cosd(d) * r;
        v.y = sind(d) * r;
    }
    // The tilt works from the body's own Y and Z, not from the turned values.
    if (tilt != 0.0) {
        const double r = std::sqrt(Z * Z + Y * Y);
        const double phi = std::atan2(Y, Z) * 180.0 / PI_SHORT + tilt;
        const int e = TruncInt32(phi);
        v.z = -r * cosd(e);
        v.y = r * sind(e);
    }

    v.x /= scale;
    v.y /= scale;
    v.z /= scale;
    return v;
}

Camera::Camera(const MassList* l) : list(l) {
    scale = list ? list->scale : 1.0;
    const double turn = list ? list->turn : 0.0;
    const double tilt = list ? list->tilt : 0.0;
    angled = turn != 0.0 || tilt != 0.0; // a NaN angle counts as one
    panX = LRCount / cv;
    panY = UDCount / cv;
    panZ = zCount / cv;
    centreX = hCenter / cv;
    centreY = vCenter / cv;
    zDepth = static_cast<double>(zMargin);
    inverseScale = 1.0 / scale;
    pixels = cv;
    for (int k = 0; k < 4; ++k) {
        kinds[k] = PerspectiveConstantsOf(k);
        depthGain[k] = kinds[k].depthCoefficient / zDepth;
    }
}

bool Camera::ScreenPointAngled(int kind, double X, double Y, double Z, int32_t& x,
                               int32_t& y) const {
    const ViewPoint v = Project(kind, 0.0, X, Y, Z);
    x = ScreenX(v.fx);
    y = ScreenY(v.fy);
    return v.m > 0.0;
}

ViewPoint Camera::Project(int kind, double size, double X, double Y, double Z) const {
    ViewPoint v{X, Y, Z, 0.0, 0.0};
    if (angled) {
        const CameraPoint c = CameraCoordinates(list, X, Y, Z);
        v.fx = c.x, v.fy = c.y, v.fz = c.z;
    } else {
        v.fx /= scale;
        v.fy /= scale;
        v.fz /= scale;
    }
    v.fx += panX;
    v.fy += panY;
    v.fz += panZ;

    // Perspective factor: below 1 for points farther away (every k is negative).
    const PerspectiveConstants kg =
        kind >= 0 && kind < 4 ? kinds[kind] : PerspectiveConstantsOf(kind);
    v.m = 1.0 + v.fz * kg.depthCoefficient / zDepth;
    v.drawSize = size + v.m * kg.sizeGain / scale;

    v.fx *= v.m;
    v.fy *= v.m;

    // The depth offset acts only through m: it is taken back out of the depth.
    v.fx += centreX;
    v.fy -= centreY;
    v.fz -= panZ;
    return v;
}

ViewPoint ProjectPoint(const MassList* list, int kind, double size, double X, double Y, double Z) {
    return Camera(list).Project(kind, size, X, Y, Z);
}

void Mass::Perspective(Mass* subject) {
    // A body outside any list is projected with the start view (scale 1, no angles).
    const ViewPoint v =
        ProjectPoint(owner, subject->kind, size, subject->pos.fx, subject->pos.fy, subject->pos.fz);
    viewPos.fx = v.fx;
    viewPos.fy = v.fy;
    viewPos.fz = v.fz;
    drawSize = v.drawSize;
}
