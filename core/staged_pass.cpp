// Leapfrog and RK4 in their literal form: the accelerations of the whole system
// summed pair by pair over the list, and each method's stages on the bodies' fields.
#include "core/staged_pass.h"

#include <cmath>

#include "core/mass.h"
#include "core/mass_list.h"
#include "core/relativity.h"
#include "core/staged_steps.h"
#include "core/units.h"

namespace {

bool Survives(const Mass* o) {
    return !o->IsTextLine() && !o->condemned;
}

// Calls f(b) for every survivor b, in list order.
template <class F> void ForSurvivors(MassList& list, F f) {
    for (Mass* b = list.head; b; b = b->next) {
        if (Survives(b))
            f(*b);
    }
}

// Leapfrog's kick: half a step of the velocity at the acceleration just evaluated.
void Kick(Mass& b) {
    const StageValues& s = b.stage;
    b.vel.fx = HalfStep(b.vel.fx, s.ax);
    b.vel.fy = HalfStep(b.vel.fy, s.ay);
    b.vel.fz = HalfStep(b.vel.fz, s.az);
}

// Leapfrog, kick-drift-kick: v += a(x) / 2; x += v; v += a(x) / 2.
void Leapfrog(MassList& list) {
    StageAccelerations(list, &Mass::pos);
    ForSurvivors(list, [](Mass& b) {
        Kick(b);
        b.nextPos.fx = WholeStep(b.pos.fx, b.vel.fx);
        b.nextPos.fy = WholeStep(b.pos.fy, b.vel.fy);
        b.nextPos.fz = WholeStep(b.pos.fz, b.vel.fz);
    });
    list.MoveAll();
    // The closing kick reads the accelerations at the new positions; the fast form
    // keeps them for the opening kick of the next pass.
    StageAccelerations(list, &Mass::pos);
    ForSurvivors(list, Kick);
}

// The survivor whose field the relativistic term is: the most massive star, the first of
// equal masses in list order (MostMassiveStar's rule); null when no survivor is a star.
Mass* TermStar(MassList& list) {
    Mass* star = nullptr;
    ForSurvivors(list, [&star](Mass& b) {
        if (b.kind == KIND_STAR && (!star || b.mass > star->mass))
            star = &b;
    });
    return star;
}

// RK4 with the Sun's relativistic term: adds it (AddStarTerm) to the stage acceleration just
// evaluated of every survivor but the star, with the survivors at `at` moving at their
// velocities of the stage: vel at the first stage, stage.v at the others.
void AddStageRelativity(MassList& list, const Mass* star, JexPoint Mass::*at, bool first,
                        double c) {
    if (!star)
        return;
    const double gm = G * star->mass;
    const JexPoint& ps = star->*at;
    const double svx = first ? star->vel.fx : star->stage.vx;
    const double svy = first ? star->vel.fy : star->stage.vy;
    const double svz = first ? star->vel.fz : star->stage.vz;
    ForSurvivors(list, [&](Mass& b) {
        if (&b == star)
            return;
        const JexPoint& p = b.*at;
        const double vx = first ? b.vel.fx : b.stage.vx;
        const double vy = first ? b.vel.fy : b.stage.vy;
        const double vz = first ? b.vel.fz : b.stage.vz;
        StageValues& s = b.stage;
        AddStarTerm(p.fx - ps.fx, p.fy - ps.fy, p.fz - ps.fz, vx - svx, vy - svy, vz - svz, gm, c,
                    s.ax, s.ay, s.az);
    });
}

// Adds the RK4 stage just evaluated (its velocity stage.v, its acceleration
// stage.a) to the weighted sums.
void AddStage(StageValues& s, double weight) {
    s.sx = Weigh(s.sx, s.vx, weight);
    s.sy = Weigh(s.sy, s.vy, weight);
    s.sz = Weigh(s.sz, s.vz, weight);
    s.sax = Weigh(s.sax, s.ax, weight);
    s.say = Weigh(s.say, s.ay, weight);
    s.saz = Weigh(s.saz, s.az, weight);
}

// One of RK4's middle stages: adds the stage just evaluated with weight 2, and sets
// the next stage's position and velocity half a step (Half) or a whole step from
// the start of the pass, at the rates just found.
template <bool Half> void Rk4MiddleStage(Mass& b) {
    StageValues& s = b.stage;
    AddStage(s, 2.0);
    auto step = [](double y, double k) { return Half ? HalfStep(y, k) : WholeStep(y, k); };
    b.nextPos.fx = step(b.pos.fx, s.vx);
    b.nextPos.fy = step(b.pos.fy, s.vy);
    b.nextPos.fz = step(b.pos.fz, s.vz);
    s.vx = step(b.vel.fx, s.ax);
    s.vy = step(b.vel.fy, s.ay);
    s.vz = step(b.vel.fz, s.az);
}

// RK4 on positions and velocities: four evaluations, at the start, twice half a
// step ahead and once a whole step ahead; nextPos holds each stage's position. With the
// relativistic term in force every evaluation adds it.
void Rk4(MassList& list) {
    Mass* star = relativity == RELATIVITY_SUN ? TermStar(list) : nullptr;
    const double c = star ? LightSpeedInUnits() : 0.0;
    StageAccelerations(list, &Mass::pos);
    AddStageRelativity(list, star, &Mass::pos, true, c);
    ForSurvivors(list, [](Mass& b) {
        StageValues& s = b.stage;
        s.sx = b.vel.fx;
        s.sy = b.vel.fy;
        s.sz = b.vel.fz;
        s.sax = s.ax;
        s.say = s.ay;
        s.saz = s.az;
        b.nextPos.fx = HalfStep(b.pos.fx, b.vel.fx);
        b.nextPos.fy = HalfStep(b.pos.fy, b.vel.fy);
        b.nextPos.fz = HalfStep(b.pos.fz, b.vel.fz);
        s.vx = HalfStep(b.vel.fx, s.ax);
        s.vy = HalfStep(b.vel.fy, s.ay);
        s.vz = HalfStep(b.vel.fz, s.az);
    });
    StageAccelerations(list, &Mass::nextPos);
    AddStageRelativity(list, star, &Mass::nextPos, false, c);
    ForSurvivors(list, Rk4MiddleStage<true>);
    StageAccelerations(list, &Mass::nextPos);
    AddStageRelativity(list, star, &Mass::nextPos, false, c);
    ForSurvivors(list, Rk4MiddleStage<false>);
    StageAccelerations(list, &Mass::nextPos);
    AddStageRelativity(list, star, &Mass::nextPos, false, c);
    ForSurvivors(list, [](Mass& b) {
        StageValues& s = b.stage;
        AddStage(s, 1.0);
        b.nextPos.fx = Rk4Step(b.pos.fx, s.sx);
        b.nextPos.fy = Rk4Step(b.pos.fy, s.sy);
        b.nextPos.fz = Rk4Step(b.pos.fz, s.sz);
        b.vel.fx = Rk4Step(b.vel.fx, s.sax);
        b.vel.fy = Rk4Step(b.vel.fy, s.say);
        b.vel.fz = Rk4Step(b.vel.fz, s.saz);
    });
    list.MoveAll();
}

} // namespace

void StageAccelerations(MassList& list, JexPoint Mass::*at) {
    const double g = G; // read once, at the start of the evaluation
    const double kmPerUnit = cnv;
    ForSurvivors(list, [&](Mass& b) {
        const JexPoint& p = b.*at;
        double ax = 0.0, ay = 0.0, az = 0.0;
        for (Mass* o = list.head; o; o = o->next) {
            if (o == &b || !Survives(o))
                continue;
            const JexPoint& q = o->*at;
            const double dx = q.fx - p.fx;
            const double dy = q.fy - p.fy;
            const double dz = q.fz - p.fz;
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Overlapping bodies exert no force, as in the design's pair; nor do
            // coincident ones whose radii sum to 0 or less.
            if (b.radius + o->radius > kmPerUnit * d)
                continue;
            if (d == 0.0)
                continue;
            const double f = (g * o->mass) / (d * d * d);
            ax += f * dx;
            ay += f * dy;
            az += f * dz;
        }
        b.stage.ax = ax;
        b.stage.ay = ay;
        b.stage.az = az;
    });
}

void StagedPassLiteral(MassList& list, int m) {
    list.CollisionWalk();
    if (m == METHOD_RK4)
        Rk4(list);
    else
        Leapfrog(list);
    ++list.passes;
}
