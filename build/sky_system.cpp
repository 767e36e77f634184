// The real sky on a date: the model's path between the table's epochs on either side of the
// date, fitted to both.
#include "build/sky_system.h"

#include <cmath>
#include <utility>

#include "core/gauss_radau.h"
#include "core/gauss_radau_force.h"
#include "core/relativity_force.h"

bool AdvanceSky(std::vector<SkyState>& sky, double days) {
    const int n = static_cast<int>(sky.size());
    if (n == 0 || days == 0.0)
        return true;
    if (!std::isfinite(days))
        return false;
    // Whole passes of equal length h (days, negative backwards), none longer than a day. A
    // pass is the time unit of the integration: velocities in AU per pass, G M and c scaled
    // by h^2 and h, so that the accelerations come out in AU per pass^2.
    const double passes = std::ceil(std::fabs(days));
    const double h = days / passes;
    std::vector<double> gm(n), x(3 * n), v(3 * n);
    for (int i = 0; i < n; ++i) {
        const EphemerisState& s = sky[i].state;
        gm[i] = SKY_BODIES[sky[i].body].gm;
        const double p[3] = {s.x, s.y, s.z}, w[3] = {s.vx, s.vy, s.vz};
        for (int c = 0; c < 3; ++c) {
            x[c * n + i] = p[c];
            v[c * n + i] = w[c] * h;
        }
    }
    GaussRadauPairForce gravity;
    gravity.Set(n, gm.data(), nullptr, h * h, 1.0);
    StarRelativityForce relativity;
    relativity.Set(n, gm.data(), 0, h * h, LIGHT_AU_PER_DAY * h);
    GaussRadau integrator;
    GaussRadauState state;
    const GaussRadauBodies bodies{n, x.data(), v.data()};
    for (double done = 0.0; done < passes; done += 1.0) {
        if (!integrator.Pass(state, bodies, gravity, &relativity).ok)
            return false;
    }
    for (int i = 0; i < n; ++i) {
        EphemerisState& s = sky[i].state;
        s.x = x[i];
        s.y = x[n + i];
        s.z = x[2 * n + i];
        s.vx = v[i] / h;
        s.vy = v[n + i] / h;
        s.vz = v[2 * n + i] / h;
    }
    return true;
}

namespace {

// Why a fit at all: the table's velocities carry errors of a few 1e-9 AU/day (more before
// 1900), and half a year of the model from one epoch turns them into 1e-6 AU and more (a
// speed off by dv moves a planet 3 dv t along its orbit). Its positions are good to about
// 1e-9 AU. So the model's path is fitted to both epochs: each body's velocity at the earlier
// one is chosen so that the path reaches the later one's position, its velocity and the
// velocities of both epochs counting too, as little as this: a velocity off by v weighs as a
// position off by v times this many days. The positions decide wherever a year of the path
// depends on the velocity (about a year per AU/day). For the Earth and the Moon, back where
// they started after a year whatever their speed towards the Sun, the table's 2 July
// positions decide it too (EPHEMERIS_MIDYEAR_TABLE).
constexpr double VELOCITY_WEIGHT_DAYS = 1.0;

// The change of a velocity (AU/day) that measures how a body's path answers its velocity:
// large enough to stand clear of the rounding of positions some tens of AU long, small enough
// that the answer is linear (a hundred times the largest error it corrects).
constexpr double NUDGE_AU_PER_DAY = 1e-8;

// Bodies whose velocities are fitted together: the Moon with the Earth, whose motion carries
// it; each other body alone. The Sun's is not fitted: the momentum fix gives it.
constexpr int NOT_FITTED = -1;
int GroupLead(int body) {
    if (body == EPHEMERIS_SUN)
        return NOT_FITTED;
    return body == EPHEMERIS_MOON ? EPHEMERIS_EARTH : body;
}

// The model from an epoch: its states on the date, on 2 July and at the next epoch.
struct SkyLeg {
    std::vector<SkyState> onDate, atMid, atEnd;
};

// Runs sky from its epoch through the date (`days` after it), 2 July (midDays) and the next
// epoch (yearDays), keeping the states at each.
bool RunLeg(std::vector<SkyState> sky, double days, double midDays, double yearDays, SkyLeg& leg) {
    std::vector<SkyState>* stops[2] = {&leg.onDate, &leg.atMid};
    double times[2] = {days, midDays};
    if (midDays < days) {
        std::swap(stops[0], stops[1]);
        std::swap(times[0], times[1]);
    }
    double done = 0.0;
    for (int k = 0; k < 2; ++k) {
        if (!AdvanceSky(sky, times[k] - done))
            return false;
        *stops[k] = sky;
        done = times[k];
    }
    if (!AdvanceSky(sky, yearDays - done))
        return false;
    leg.atEnd = std::move(sky);
    return true;
}

// The six numbers of a state: position (AU), velocity (AU/day).
void Unpack(const EphemerisState& s, double out[6]) {
    const double v[6] = {s.x, s.y, s.z, s.vx, s.vy, s.vz};
    for (int k = 0; k < 6; ++k)
        out[k] = v[k];
}

// How the six numbers of body i's state on the date, on 2 July and at the next epoch answer
// a nudge of the velocity of some bodies: per AU/day.
struct Answer {
    double onDate[6], atMid[6], atEnd[6];
};

void AnswerAt(const std::vector<SkyState>& nudged, const std::vector<SkyState>& base, size_t i,
              double out[6]) {
    double p[6], q[6];
    Unpack(nudged[i].state, p);
    Unpack(base[i].state, q);
    for (int k = 0; k < 6; ++k)
        out[k] = (p[k] - q[k]) / NUDGE_AU_PER_DAY;
}

Answer AnswerOf(const SkyLeg& nudged, const SkyLeg& base, size_t i) {
    Answer a;
    AnswerAt(nudged.onDate, base.onDate, i, a.onDate);
    AnswerAt(nudged.atMid, base.atMid, i, a.atMid);
    AnswerAt(nudged.atEnd, base.atEnd, i, a.atEnd);
    return a;
}

// Solves a x = b for a symmetric positive definite a of order n (row-major; Cholesky, a and b
// overwritten: b becomes x). False when a is not positive definite.
bool SolvePositiveDefinite(double* a, double* b, int n) {
    for (int j = 0; j < n; ++j) {
        double d = a[j * n + j];
        for (int k = 0; k < j; ++k)
            d -= a[j * n + k] * a[j * n + k];
        if (!(d > 0.0))
            return false;
        a[j * n + j] = std::sqrt(d);
        for (int i = j + 1; i < n; ++i) {
            double s = a[i * n + j];
            for (int k = 0; k < j; ++k)
                s -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = s / a[j * n + j];
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < i; ++k)
            b[i] -= a[i * n + k] * b[k];
        b[i] /= a[i * n + i];
    }
    for (int i = n - 1; i >= 0; --i) {
        for (int k = i + 1; k < n; ++k)
            b[i] -= a[k * n + i] * b[k];
        b[i] /= a[i * n + i];
    }
    return true;
}

// The most bodies fitted together, and so the most unknowns of one fit.
constexpr int GROUP_MAX = 2;
constexpr int UNKNOWNS_MAX = 3 * GROUP_MAX;

// Adds the misses `weight` (model - table) of some numbers, answering the unknowns as
// answers[u][k], to the normal equations of order n.
void AddMisses(const double* model, const double* table, int count, double weight,
               const double (*answers)[6], int n, double* normal, double* rhs) {
    for (int k = 0; k < count; ++k) {
        const double miss = weight * (model[k] - table[k]);
        for (int u = 0; u < n; ++u) {
            const double au = weight * answers[u][k];
            rhs[u] -= au * miss;
            for (int v = 0; v < n; ++v)
                normal[u * n + v] += au * weight * answers[v][k];
        }
    }
}

// Where the fitted path between the epochs is made to meet the table: at the end, and for the
// bodies of the mid-year table on 2 July too.
struct Meetings {
    double days, midDays, yearDays; // the date, 2 July and the next epoch, days after start
};

// The share of a miss at the end (and of one on 2 July, where there is one) that the path
// makes good on the date: a line through no change at the start and the whole miss at the end;
// with a miss on 2 July, the parabola through all three.
void Shares(const Meetings& m, bool withMid, double& endShare, double& midShare) {
    const double t = m.days, tm = m.midDays, T = m.yearDays;
    if (!withMid) {
        endShare = t / T;
        midShare = 0.0;
        return;
    }
    endShare = t * (t - tm) / (T * (T - tm));
    midShare = t * (t - T) / (tm * (tm - T));
}

// The fit between the epochs start and end of `year`. base is the model from start's states;
// nudged[set][c] the same with component c of the velocity of one body of every group raised
// by the nudge: set 0 the lead bodies of the groups (all fitted bodies but the Moon), set 1
// the Moon. Returns the states on the date.
std::vector<SkyState> FitBetween(int year, const std::vector<SkyState>& end, const Meetings& when,
                                 const SkyLeg& base, const SkyLeg (&nudged)[2][3]) {
    const size_t n = end.size();
    std::vector<SkyState> out = base.onDate;
    for (size_t lead = 0; lead < n; ++lead) {
        if (GroupLead(end[lead].body) != end[lead].body)
            continue;
        // The group's members, and which nudged set each one's velocity was raised in.
        size_t members[GROUP_MAX];
        int sets[GROUP_MAX];
        int count = 0;
        for (size_t i = 0; i < n; ++i)
            if (GroupLead(end[i].body) == end[lead].body) {
                members[count] = i;
                sets[count] = end[i].body == EPHEMERIS_MOON ? 1 : 0;
                ++count;
            }
        const int unknowns = 3 * count;
        // answers[m][u]: member m's state against unknown u (member u / 3's velocity
        // component u % 3), on the date, on 2 July and at the end.
        Answer answers[GROUP_MAX][UNKNOWNS_MAX];
        for (int m = 0; m < count; ++m)
            for (int u = 0; u < unknowns; ++u)
                answers[m][u] = AnswerOf(nudged[sets[u / 3]][u % 3], base, members[m]);
        // Least squares: the misses at the end, in position and (weighted) velocity, on 2 July
        // in position where the table has one, and the (weighted) change of the velocities
        // at the start.
        double normal[UNKNOWNS_MAX * UNKNOWNS_MAX] = {};
        double rhs[UNKNOWNS_MAX] = {};
        const double w = VELOCITY_WEIGHT_DAYS;
        for (int m = 0; m < count; ++m) {
            double model[6], table[6], atEnd[UNKNOWNS_MAX][6], atMid[UNKNOWNS_MAX][6];
            for (int u = 0; u < unknowns; ++u)
                for (int k = 0; k < 6; ++k) {
                    atEnd[u][k] = answers[m][u].atEnd[k];
                    atMid[u][k] = answers[m][u].atMid[k];
                }
            Unpack(base.atEnd[members[m]].state, model);
            Unpack(end[members[m]].state, table);
            AddMisses(model, table, 3, 1.0, atEnd, unknowns, normal, rhs);
            for (int u = 0; u < unknowns; ++u)
                for (int k = 0; k < 3; ++k)
                    atEnd[u][k] = atEnd[u][k + 3];
            AddMisses(model + 3, table + 3, 3, w, atEnd, unknowns, normal, rhs);
            if (const auto mid = EphemerisMidyearStateAt(year, end[members[m]].body)) {
                Unpack(base.atMid[members[m]].state, model);
                Unpack(*mid, table);
                AddMisses(model, table, 3, 1.0, atMid, unknowns, normal, rhs);
            }
        }
        for (int u = 0; u < unknowns; ++u)
            normal[u * unknowns + u] += w * w;
        if (!SolvePositiveDefinite(normal, rhs, unknowns))
            continue; // no fit: the model's own path from start
        for (int m = 0; m < count; ++m) {
            double onDate[6], atMid[6], atEnd[6], table[6], tableMid[6];
            Unpack(base.onDate[members[m]].state, onDate);
            Unpack(base.atMid[members[m]].state, atMid);
            Unpack(base.atEnd[members[m]].state, atEnd);
            Unpack(end[members[m]].state, table);
            for (int u = 0; u < unknowns; ++u)
                for (int k = 0; k < 6; ++k) {
                    onDate[k] += answers[m][u].onDate[k] * rhs[u];
                    atMid[k] += answers[m][u].atMid[k] * rhs[u];
                    atEnd[k] += answers[m][u].atEnd[k] * rhs[u];
                }
            // What the fitted path still misses by is made good in proportion, so that it
            // meets the table exactly where it has a position.
            const auto mid = EphemerisMidyearStateAt(year, end[members[m]].body);
            if (mid)
                Unpack(*mid, tableMid);
            double endShare, midShare;
            Shares(when, mid.has_value(), endShare, midShare);
            for (int k = 0; k < 3; ++k) {
                onDate[k] += endShare * (table[k] - atEnd[k]);
                if (mid)
                    onDate[k] += midShare * (tableMid[k] - atMid[k]);
            }
            out[members[m]].state =
                EphemerisState{onDate[0], onDate[1], onDate[2], onDate[3], onDate[4], onDate[5]};
        }
    }
    // The Sun keeps the model's path from start, its miss at the end made good the same way.
    double endShare, midShare;
    Shares(when, false, endShare, midShare);
    for (size_t i = 0; i < n; ++i)
        if (GroupLead(end[i].body) == NOT_FITTED) {
            EphemerisState& s = out[i].state;
            const EphemerisState& model = base.atEnd[i].state;
            const EphemerisState& table = end[i].state;
            s.x += endShare * (table.x - model.x);
            s.y += endShare * (table.y - model.y);
            s.z += endShare * (table.z - model.z);
        }
    return out;
}

} // namespace

std::vector<SkyState> SkyStatesOn(const SkyDate& date, bool asteroids) {
    SkyDate checked;
    if (!ParseSkyDate(FormatSkyDate(date), checked).empty())
        return {};
    // The epochs on either side: 1 January of the date's year and of the next.
    const int year = date.year;
    const std::vector<SkyState> start = SkyStatesAt(year, asteroids);
    Meetings when;
    when.days = DaysSinceNewYear(date, year);
    if (start.empty() || when.days == 0.0)
        return start;
    const std::vector<SkyState> end = SkyStatesAt(year + 1, asteroids);
    when.midDays = DaysSinceNewYear(SkyDate{year, 7, 2, 0, 0, 0}, year);
    when.yearDays = DaysSinceNewYear(SkyDate{year + 1, 1, 1, 0, 0, 0}, year);
    if (end.size() != start.size())
        return {};
    SkyLeg base;
    SkyLeg nudged[2][3];
    if (!RunLeg(start, when.days, when.midDays, when.yearDays, base))
        return {};
    for (int set = 0; set < 2; ++set)
        for (int c = 0; c < 3; ++c) {
            std::vector<SkyState> sky = start;
            for (SkyState& b : sky) {
                if (GroupLead(b.body) == NOT_FITTED || (b.body == EPHEMERIS_MOON) != (set == 1))
                    continue;
                double* v[3] = {&b.state.vx, &b.state.vy, &b.state.vz};
                *v[c] += NUDGE_AU_PER_DAY;
            }
            if (!RunLeg(sky, when.days, when.midDays, when.yearDays, nudged[set][c]))
                return {};
        }
    std::vector<SkyState> sky = FitBetween(year, end, when, base, nudged);
    SkyZeroMomentum(sky);
    return sky;
}

bool AddSkySystem(MassList& list, const SkyDate& date, bool asteroids) {
    const std::vector<SkyState> sky = SkyStatesOn(date, asteroids);
    if (sky.empty())
        return false;
    AddSkyBodies(list, sky);
    return true;
}
