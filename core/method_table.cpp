// The rows of the methods and the two forms their passes take.
#include "core/method_table.h"

#include "core/fast_pass.h"
#include "core/gauss_radau_pass.h"
#include "core/mass_list.h"
#include "core/staged_fast.h"
#include "core/staged_pass.h"

namespace {

int PerBodyLiteral(MassList& list, const MethodRow&, PassState&) {
    return list.StepEveryBody();
}

bool PerBodyFast(MassList& list, const MethodRow& row, PassState& state) {
    return static_cast<FastPass&>(state).Run(list, row);
}

std::unique_ptr<PassState> MakeFastPass() {
    return std::make_unique<FastPass>();
}

int StagedLiteral(MassList& list, const MethodRow& row, PassState&) {
    StagedPassLiteral(list, row.code);
    return 0; // no Update is called
}

bool StagedFast(MassList& list, const MethodRow& row, PassState& state) {
    return static_cast<StagedFastPass&>(state).Run(list, row.code);
}

std::unique_ptr<PassState> MakeStagedFastPass() {
    return std::make_unique<StagedFastPass>();
}

int GaussRadauLiteral(MassList& list, const MethodRow&, PassState& state) {
    static_cast<GaussRadauPass&>(state).RunLiteral(list);
    return 0; // no Update is called
}

bool GaussRadauFast(MassList& list, const MethodRow&, PassState& state) {
    return static_cast<GaussRadauPass&>(state).RunFast(list);
}

std::unique_ptr<PassState> MakeGaussRadauPass() {
    return std::make_unique<GaussRadauPass>();
}

} // namespace

// Each form's fast pass takes the state its own makeState made.
const PassForm PER_BODY_PASS{&PerBodyLiteral, &PerBodyFast, &MakeFastPass, false, true};
const PassForm STAGED_PASS{&StagedLiteral, &StagedFast, &MakeStagedFastPass, true};
const PassForm GAUSS_RADAU_PASS{&GaussRadauLiteral, &GaussRadauFast, &MakeGaussRadauPass, true};

namespace {

constexpr MethodRow ROWS[] = {
    {METHOD_EULER, "euler", "Euler", nullptr, METHOD_EULER, &PER_BODY_PASS,
     &MassList::GravityPollEuler, PairRule::EULER},
    {METHOD_HEUN, "heun", "Heun", nullptr, METHOD_HEUN, &PER_BODY_PASS, &MassList::GravityPollHeun,
     PairRule::HEUN},
    {METHOD_RUNGE_KUTTA, "runge-kutta", "Runge-Kutta", nullptr, METHOD_EULER, &PER_BODY_PASS,
     &MassList::GravityPollRungeKutta, PairRule::EULER},
    {METHOD_RELATIVISTIC, "relativistic", "Relativistic", nullptr, METHOD_EULER, &PER_BODY_PASS,
     &MassList::GravityPollRelativistic, PairRule::EULER},
    {METHOD_LEAPFROG, "leapfrog", "Leapfrog",
     "the kick-drift-kick leapfrog (second order, its energy error bounded)", METHOD_LEAPFROG,
     &STAGED_PASS, nullptr, PairRule::EULER},
    {METHOD_RK4, "rk4", "RK4", "the classical fourth-order Runge-Kutta method", METHOD_RK4,
     &STAGED_PASS, nullptr, PairRule::EULER, true},
    {METHOD_GAUSS_RADAU, "gauss-radau", "Gauss-Radau",
     "an adaptive Gauss-Radau integrator of order 15 whose steps inside a pass keep orbits to "
     "the precision of the numbers (its tolerance: --epsilon)",
     METHOD_GAUSS_RADAU, &GAUSS_RADAU_PASS, nullptr, PairRule::EULER, true},
};

constexpr bool RowsInCodeOrder() {
    for (int c = 0; c < METHOD_COUNT; ++c)
        if (ROWS[c].code != c)
            return false;
    return true;
}
static_assert(std::size(ROWS) == METHOD_COUNT && RowsInCodeOrder(), "a row out of its place");

// Mass::pollFns holds the integrators of the per-body methods by code.
constexpr bool PerBodyRowsFillThePollSlots() {
    for (int c = 0; c < METHOD_COUNT; ++c)
        if ((ROWS[c].form == &PER_BODY_PASS) != (c < POLL_SLOTS))
            return false;
    return true;
}
static_assert(PerBodyRowsFillThePollSlots(), "the per-body methods are codes 0 .. POLL_SLOTS - 1");

constexpr std::array<const char*, METHOD_COUNT> FileNames() {
    std::array<const char*, METHOD_COUNT> names{};
    for (int c = 0; c < METHOD_COUNT; ++c)
        names[static_cast<size_t>(c)] = ROWS[c].fileName;
    return names;
}

} // namespace

const std::array<const char*, METHOD_COUNT> METHOD_FILE_NAMES = FileNames();

std::span<const MethodRow> MethodRows() {
    return ROWS;
}

const MethodRow& MethodOf(int code) {
    return code >= 0 && code < METHOD_COUNT ? ROWS[code] : ROWS[METHOD_EULER];
}

int PollSlotOf(int m) {
    const MethodRow& row = MethodOf(m);
    return row.form == &PER_BODY_PASS ? row.code : METHOD_EULER;
}

bool IsStagedMethod(int m) {
    return MethodOf(m).form->wholeSystem;
}
