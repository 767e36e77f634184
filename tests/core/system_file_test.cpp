// The system file's text: every bit of every value through a write and a read, the
// defaults of a unit system, the tolerated forms, and every kind of bad input refused
// with its line and nothing handed out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/gauss_radau.h"
#include "core/kind_table.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/relativity.h"
#include "core/system_file_schema.h"
#include "core/system_file_text.h"
#include "core/units.h"
#include "system_fixture.h"

namespace {

// Compares the stored bytes, so -0.0 and 0.0 differ and a NaN equals itself when its bits are the
// same; == would answer the other way in both cases. The tests need this to see a lost sign of
// zero.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every value of two descriptions, doubles compared by their bits.
::testing::AssertionResult SameDescription(const SystemDescription& a, const SystemDescription& b) {
    // The texts come first and cover what the writer puts out; the values compared below them
    // would still differ if two unequal doubles were written as the same text. Header keys missing
    // from the list further down, such as pageBase, rest on this comparison of texts.
    if (FormatSystemText(a) != FormatSystemText(b))
        return ::testing::AssertionFailure() << "the texts differ";
    if (a.objects.size() != b.objects.size())
        return ::testing::AssertionFailure() << "object counts differ";
    for (size_t i = 0; i < a.objects.size(); ++i) {
        const SystemObject& p = a.objects[i];
        const SystemObject& q = b.objects[i];
        // pv and qv name the same twelve fields in the same order, so a field added to one has to
        // go into the other at the same place; k in the failure message is the index in this
        // order, 2 for x and 11 for size.
        const double pv[] = {p.mass, p.radius, p.x,     p.y,     p.z,     p.vx,
                             p.vy,   p.vz,     p.prevX, p.prevY, p.prevZ, p.size};
        const double qv[] = {q.mass, q.radius, q.x,     q.y,     q.z,     q.vx,
                             q.vy,   q.vz,     q.prevX, q.prevY, q.prevZ, q.size};
        for (size_t k = 0; k < std::size(pv); ++k) {
            if (!SameBits(pv[k], qv[k]))
                return ::testing::AssertionFailure() << "object " << i << " value " << k;
        }
        if (p.kind != q.kind || p.id != q.id || p.condemned != q.condemned ||
            p.absorber != q.absorber || p.line != q.line || p.name != q.name)
            return ::testing::AssertionFailure() << "object " << i << " differs";
    }
    const SystemHeader& h = a.header;
    const SystemHeader& k = b.header;
    if (!SameBits(h.G, k.G) || !SameBits(h.cnv, k.cnv) || !SameBits(h.cnvs, k.cnvs) ||
        !SameBits(h.cnvmass, k.cnvmass) || !SameBits(h.cv, k.cv) || !SameBits(h.tilt, k.tilt) ||
        h.scale != k.scale || h.LRCount != k.LRCount || h.passes != k.passes ||
        h.StarCount != k.StarCount || h.method != k.method || h.units != k.units)
        return ::testing::AssertionFailure() << "headers differ";
    return ::testing::AssertionSuccess();
}

class SystemFile : public SystemFileTest {};

// SmallSystemText with these header lines ("key = value") after its header keys (from line
// 7 on).
std::string WithHeaderLines(const std::vector<std::string>& lines) {
    std::string added;
    for (const std::string& l : lines)
        added += "# " + l + "\n";
    std::string text = SmallSystemText();
    const std::string after = "# totalSteps = 7\n";
    text.insert(text.find(after) + after.size(), added);
    return text;
}

// SmallSystemText with these merge lines after its header keys.
std::string WithMerges(const std::vector<std::string>& lines) {
    std::vector<std::string> keyed;
    for (const std::string& l : lines)
        keyed.push_back("merge = " + l);
    return WithHeaderLines(keyed);
}

TEST_F(SystemFile, TheMergeLogComesBackWithItsBitsAndOldFilesHaveNone) {
    EXPECT_TRUE(SmallSystem().merges.empty());
    SystemDescription d = SmallSystem();
    MergeRecord a;
    a.pass = 2, a.absorbedKind = KIND_DEBRIS, a.absorbedId = 4, a.absorbedMass = 7e-10;
    a.absorberKind = KIND_PLANET, a.absorberId = 2, a.absorberMass = 1.0000000007;
    // Values that a careless format would lose: -1/3 needs 16 digits, -0.0 has just its sign, and
    // the energy is the smallest subnormal double with a minus sign.
    a.x = 0.1, a.y = -1.0 / 3.0, a.z = -0.0, a.energy = -4.9406564584124654e-324;
    MergeRecord b = a;
    // b starts as a copy of a, so it keeps the masses and the place of the merge. Its pass 7 is
    // the last one allowed, as the header's passes is 7, and it comes after pass 2, as the log's
    // order requires.
    b.pass = 7, b.absorbedKind = KIND_SATELLITE, b.absorbedId = 3, b.absorberKind = KIND_STAR;
    b.absorberId = 1, b.energy = 123456.789;
    d.merges = {a, b};
    const std::string text = FormatSystemText(d);
    // The order is pass, then kind, id and mass of the absorbed body, the same three of the
    // absorber, then x, y, z and energy. The energy is written as -5e-324 because one digit is
    // enough to single out the smallest subnormal double.
    EXPECT_NE(text.find("# merge = 2,debris,4,7e-10,planet,2,1.0000000007,0.1,"
                        "-0.3333333333333333,-0,-5e-324\n"),
              std::string::npos)
        << text;
    const Parsed p = Parse(text);
    ASSERT_TRUE(p.ok) << p.error.Text();
    ASSERT_EQ(p.d.merges.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const MergeRecord& w = d.merges[i];
        const MergeRecord& r = p.d.merges[i];
        EXPECT_EQ(r.pass, w.pass);
        EXPECT_EQ(r.absorbedKind, w.absorbedKind);
        EXPECT_EQ(r.absorbedId, w.absorbedId);
        EXPECT_EQ(r.absorberKind, w.absorberKind);
        EXPECT_EQ(r.absorberId, w.absorberId);
        for (auto [x, y] :
             {std::pair{w.absorbedMass, r.absorbedMass}, std::pair{w.absorberMass, r.absorberMass},
              std::pair{w.x, r.x}, std::pair{w.y, r.y}, std::pair{w.z, r.z},
              std::pair{w.energy, r.energy}})
            EXPECT_TRUE(SameBits(x, y));
    }
    // Into a list and out of it again.
    MassList list;
    ApplySystem(p.d, list);
    ASSERT_EQ(list.merges.size(), 2u);
    EXPECT_EQ(FormatSystemText(CaptureSystem(list, p.d.run)), text);
}

// A gauss_radau_body line of body id with 48 values: its index k, k + 1, ... as doubles.
std::string BodyLine(int id, int k = 1) {
    // BodyLine(3) gives "gauss_radau_body = 3,1,2,...,48" and BodyLine(1, 100) ends in 147. A case
    // further down cuts the last two characters off to replace the 48, so the default values have
    // to end in a two-digit number.
    std::string line = "gauss_radau_body = " + std::to_string(id);
    for (int i = 0; i < GAUSS_RADAU_BODY_VALUES; ++i)
        line += "," + std::to_string(k + i);
    return line;
}

// Gauss-Radau's carried state of the small system's three bodies that are not condemned:
// every value its own, odd ones among them.
GaussRadauState SmallCarriedState() {
    GaussRadauState s;
    // Sizes the arrays for three bodies; it has to come before the values are filled in, as the
    // loop below writes into the elements that exist.
    s.Reset(3);
    s.step = 0.3125;
    s.lastStep = 1.0 / 3.0;
    double v = 1.0;
    // Multiplying by -1.0000001 flips the sign and raises the size a little from one element to
    // the next: the first is about -1.0000001e-7, the second about 1.0000002e-7. Two values that
    // change places on the way through the file are therefore noticed.
    for (std::vector<double>* a : {&s.b, &s.e, &s.cx, &s.cv})
        for (double& x : *a)
            x = (v *= -1.0000001) * 1e-7;
    // Within a group of values the x of the three bodies come first, then the y, then the z, so
    // index 5 = 1 * 3 + 2 is the y of the third body, star 1.
    s.b[5] = -0.0;
    s.e[7] = 4.9406564584124654e-324;
    s.cx[2] = -1.0 / 3.0;
    return s;
}

bool SameCarried(const GaussRadauState& a, const GaussRadauState& b) {
    auto same = [](const std::vector<double>& x, const std::vector<double>& y) {
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!SameBits(x[i], y[i]))
                return false;
        return true;
    };
    return a.n == b.n && SameBits(a.step, b.step) && SameBits(a.lastStep, b.lastStep) &&
           same(a.b, b.b) && same(a.e, b.e) && same(a.cx, b.cx) && same(a.cv, b.cv);
}

// The relativistic term of the passes: written as none or sun, read back, put into force and
// taken from it; a file without the key (every file written before) has none; any other word
// is refused with the two it may be. A method that takes no term keeps the key as it is.
TEST_F(SystemFile, TheRelativisticTermIsAKeyOfTheHeader) {
    const SystemDescription old = SmallSystem(); // no relativity line
    EXPECT_EQ(old.header.relativity, RELATIVITY_NONE);
    EXPECT_NE(FormatSystemText(old).find("\n# relativity = none\n"), std::string::npos);
    struct Case {
        const char* line;
        bool ok;
        int relativity;
        const char* says;
    };
    // The words are matched with their case, so Sun is refused although sun is taken, and a key
    // with nothing after the = gets a message of its own.
    const Case cases[] = {
        {"# relativity = sun\n", true, RELATIVITY_SUN, ""},
        {"# relativity = none\n", true, RELATIVITY_NONE, ""},
        {"# relativity = Sun\n", false, 0, "relativity 'Sun' is not one of none, sun"},
        {"# relativity = gr\n", false, 0, "relativity 'gr' is not one of none, sun"},
        {"# relativity =\n", false, 0, "relativity has no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = SmallSystemText();
        text.insert(text.find("# passes"), c.line);
        const Parsed p = Parse(text);
        ASSERT_EQ(p.ok, c.ok) << p.error.Text();
        if (!c.ok) {
            EXPECT_EQ(p.error.line, 4);
            EXPECT_NE(p.error.what.find(c.says), std::string::npos) << p.error.Text();
            continue;
        }
        EXPECT_EQ(p.d.header.relativity, c.relativity);
        // Back to text (method heun, which takes no term, keeps it) and into force and back.
        EXPECT_NE(FormatSystemText(p.d).find(std::string("\n") + c.line), std::string::npos);
        MassList list;
        ApplySystem(p.d, list);
        EXPECT_EQ(relativity, c.relativity);
        EXPECT_EQ(CaptureSystem(list, p.d.run).header.relativity, c.relativity);
        // relativity is a process-wide value set by ApplySystem; it goes back to none so that the
        // sun case does not reach into what runs next.
        relativity = RELATIVITY_NONE;
    }
}

// Gauss-Radau's tolerance and its carried state come back with their bits, through a list
// too; files without them (every file written before) read with the default tolerance and
// nothing carried, and so do files whose state lines name other bodies than those not
// condemned.
TEST_F(SystemFile, GaussRadausToleranceAndStateComeBackWithTheirBits) {
    const SystemDescription old = SmallSystem();
    EXPECT_EQ(old.header.gaussRadauEpsilon, GAUSS_RADAU_EPSILON);
    EXPECT_EQ(old.gaussRadau.n, 0);
    // The tolerance is written even at its default, whereas the state lines are left out when
    // nothing is carried (n is 0).
    EXPECT_NE(FormatSystemText(old).find("\n# gauss_radau_epsilon = 1e-09\n"), std::string::npos);
    EXPECT_EQ(FormatSystemText(old).find("gauss_radau_state"), std::string::npos);

    SystemDescription d = SmallSystem();
    d.header.gaussRadauEpsilon = 3.5e-12;
    d.gaussRadau = SmallCarriedState();
    const std::string text = FormatSystemText(d);
    EXPECT_NE(text.find("\n# gauss_radau_state = 0.3125,0.3333333333333333\n"), std::string::npos)
        << text;
    // One line per body not condemned, in list order: satellite 3, planet 2, star 1.
    const size_t first = text.find("# gauss_radau_body = 3,");
    const size_t second = text.find("# gauss_radau_body = 2,");
    const size_t third = text.find("# gauss_radau_body = 1,");
    // A search that fails gives npos, the largest value there is, so the rising order together
    // with third not being npos proves that the three lines were found.
    EXPECT_TRUE(first < second && second < third && third != std::string::npos) << text;
    // Debris 4 is condemned and has no part in the carried state, so it gets no line.
    EXPECT_EQ(text.find("# gauss_radau_body = 4,"), std::string::npos);
    const Parsed p = Parse(text);
    ASSERT_TRUE(p.ok) << p.error.Text();
    EXPECT_TRUE(SameBits(p.d.header.gaussRadauEpsilon, 3.5e-12));
    EXPECT_TRUE(SameCarried(p.d.gaussRadau, d.gaussRadau));
    MassList list;
    ApplySystem(p.d, list);
    EXPECT_EQ(gaussRadauEpsilon, 3.5e-12);
    EXPECT_EQ(FormatSystemText(CaptureSystem(list, p.d.run)), text);

    // Lines of other bodies, or of some only: the state is left out, a fresh start.
    const std::vector<std::string> others[] = {
        {"gauss_radau_state = 0.5,1", BodyLine(3), BodyLine(2)},
        {"gauss_radau_state = 0.5,1", BodyLine(3), BodyLine(2), BodyLine(4)},
        {"gauss_radau_state = 0.5,1", BodyLine(3), BodyLine(2), BodyLine(9)},
        {"gauss_radau_state = 0.5,1", BodyLine(3), BodyLine(2), BodyLine(1), BodyLine(4)},
    };
    for (const std::vector<std::string>& lines : others) {
        SCOPED_TRACE(lines.back().substr(0, 24));
        const Parsed q = Parse(WithHeaderLines(lines));
        ASSERT_TRUE(q.ok) << q.error.Text();
        EXPECT_EQ(q.d.gaussRadau.n, 0);
    }
    // Written by hand in another order, the same state.
    const Parsed r = Parse(WithHeaderLines(
        {BodyLine(1, 100), BodyLine(3, 300), "gauss_radau_state = 1,0.25", BodyLine(2, 200)}));
    ASSERT_TRUE(r.ok) << r.error.Text();
    ASSERT_EQ(r.d.gaussRadau.n, 3);
    EXPECT_EQ(r.d.gaussRadau.b[0], 300.0);          // b_0 x of satellite 3, the first body
    EXPECT_EQ(r.d.gaussRadau.b[2], 100.0);          // of star 1, the third
    // The 48 values of star 1 run from 100 to 147. The first is its b_0 x at index 2, and the last
    // is its cv z at 2 * 3 + 2 = 8.
    EXPECT_EQ(r.d.gaussRadau.cv[2 * 3 + 2], 147.0); // the last value of star 1: z of cv

    // A description whose state does not fit its bodies is not written.
    d.gaussRadau.Reset(2);
    // The description has three bodies not condemned, so a state for two cannot be matched to
    // them. The writer refuses this, where the reader opens a file with unmatched body lines and
    // drops the state.
    SystemFileError error;
    EXPECT_FALSE(WriteSystemFile(Folder() + "/unfit.gravity", d, error));
    EXPECT_NE(error.what.find("not saved: the Gauss-Radau state is not one of the 3 bodies not "
                              "condemned"),
              std::string::npos)
        << error.what;
}

TEST_F(SystemFile, EveryDoubleComesBackWithItsBits) {
    SystemDescription d = SmallSystem();
    // The list covers the ends of the double range, the smallest subnormal, the double next above
    // 1, and numbers whose shortest text needs many digits.
    const double awkward[] = {
        0.1,
        -0.0,
        1.0 / 3.0,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        std::nextafter(1.0, 2.0),
        6.02214076e23,
        -123456789.98765432,
        1e-300,
    };
    // Index 4 is planet 2: the two text lines, debris 4 and satellite 3 stand before it. A text
    // line would not do, as its mass has to be 0 and its x a whole pixel.
    SystemObject& planet = d.objects[4];
    for (double v : awkward) {
        SCOPED_TRACE(v);
        // The header's G and tilt take every double; a body, the ones within its bounds.
        const double a = std::fabs(v);
        // x and prevZ take values up to 1e30, the bound on coordinates; beyond it, as with the
        // largest double, 0.5 stands in so that the reader does not refuse the file for its range.
        planet.x = planet.prevZ = a <= 1e30 ? v : 0.5;
        // The speed of light, 299792.458 km/s over the planetary cnvs of about 1731.48, is about
        // 173.142 in these units, and a velocity beyond it is refused; 100 is a round bound below
        // that.
        planet.vy = a <= 100.0 ? v : 0.25;
        // A mass has to be above zero, so the size of the value is used and -0.0 becomes 1. The
        // ceiling of 1e60 leaves the total with the other bodies under the 1e65 a system may hold.
        planet.mass = a > 0.0 && a <= 1e60 ? a : 1.0;
        d.header.G = a > 0.0 ? a : 1.0;
        const float f = static_cast<float>(v);
        // LRCount is a float, so it gets the value rounded to float; where that is not finite,
        // -0.0f takes its place and tries the sign of zero.
        d.header.LRCount = std::isfinite(f) ? f : -0.0f;
        // tilt takes the value unchanged, negative ones and the largest included, so this field is
        // the one that carries the whole list through the file.
        d.header.tilt = v;
        const std::string text = FormatSystemText(d);
        Parsed back = Parse(text);
        ASSERT_TRUE(back.ok) << back.error.Text();
        EXPECT_TRUE(SameDescription(d, back.d));
        EXPECT_EQ(FormatSystemText(back.d), text);
    }
}

TEST_F(SystemFile, NumbersAreWrittenShortestAndReadWithoutTheLocale) {
    std::string out;
    AppendNumber(out, 0.1);
    out += ' ';
    AppendNumber(out, -0.0);
    out += ' ';
    AppendNumber(out, 1e-5);
    out += ' ';
    AppendNumber(out, 1.496e8);
    out += ' ';
    // As a float, 0.1 is written with the digits a float needs; widened to double first, it would
    // come out as 0.10000000149011612.
    AppendNumber(out, 0.1f);
    out += ' ';
    AppendNumber(out, int64_t{-42});
    // 1e-05 is shorter than 0.00001, while 149600000 and 1.496e+08 have nine characters alike and
    // the plain form is the one expected.
    EXPECT_EQ(out, "0.1 -0 1e-05 149600000 0.1 -42");

    struct Case {
        // The first four are forms a person may type though the writer does not use them: a
        // leading plus, no digit before the point, none after it, and a capital E.
        const char* text;
        double value;
    } cases[] = {{"+2.5", 2.5}, {".5", 0.5}, {"5.", 5.0}, {"1E3", 1000.0}, {"-0", -0.0}};
    for (const Case& c : cases) {
        // Starting from 99, a value none of the cases has, shows up a read that reports success
        // and stores nothing; an empty string returned means success.
        double v = 99.0;
        EXPECT_EQ(ReadNumber(c.text, "x", v), "") << c.text;
        EXPECT_TRUE(SameBits(v, c.value)) << c.text;
    }
}

// Only format and units are needed; every other key takes the program's value for that
// unit system, and StarCount the largest id.
TEST_F(SystemFile, MissingKeysTakeTheUnitSystemsValues) {
    struct Case {
        const char* units;
        int code;
        // cnvs is given as a quotient, km in a distance unit over seconds in a time unit;
        // planetary gives 1.496e8 / 86400 = about 1731.48 km/s. The values are compared exactly,
        // so a table that stored a rounded quotient would fail.
        double g, cnv, cnvs, cnvmass;
        int massClass;
    } cases[] = {
        {"stellar", UNITS_STAR_CLUSTER, 8.91338e-7, 3.084e13, 3.084e13 / 3.156e13, 3.978e30, 0},
        {"planetary", UNITS_PLANETARY, 8.88712e-10, 1.496e8, 1.496e8 / 86400.0, 5.976e24, 1},
        {"lunar", UNITS_LUNAR, 6.77589e-8, 3.844e5, 3.844e5 / 864.0, 7.349e22, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        // The star has id 7 and comes before planet 3, so the StarCount of 7 checked below cannot
        // be the number of bodies (2) or the last id (3).
        Parsed p = Parse(std::string("# format = 1\n# units = ") + c.units +
                         "\nkind,id,mass,radius,x,y,z,vx,vy,vz\n"
                         "star,7,1,1000,0,0,0,0,0,0\nplanet,3,1,10,1,0,0,0,0.01,0\n");
        ASSERT_TRUE(p.ok) << p.error.Text();
        const SystemHeader& h = p.d.header;
        EXPECT_EQ(h.units, c.code);
        EXPECT_EQ(h.G, c.g);
        EXPECT_EQ(h.cnv, c.cnv);
        EXPECT_EQ(h.cnvs, c.cnvs);
        EXPECT_EQ(h.cnvmass, c.cnvmass);
        EXPECT_EQ(h.massClass, c.massClass);
        EXPECT_EQ(h.cv, 100.0);
        EXPECT_EQ(h.method, METHOD_EULER);
        EXPECT_EQ(h.scale, 1.0f);
        EXPECT_EQ(h.passes, 0);
        EXPECT_EQ(h.StarCount, 7);
        EXPECT_EQ(h.pageBase, 1);
        EXPECT_EQ(p.d.run.timerInterval, 50);
        EXPECT_EQ(p.d.run.loopsPerTick, 1);
        EXPECT_EQ(p.d.run.totalSteps, 0);
    }
}

TEST_F(SystemFile, UserUnitsTakeTheirGAndUnitFactorsOfOne) {
    // User units need a G because no table supplies one. cnv is km per distance unit and 0.001
    // makes that unit a metre, which goes with the G of 6.674e-11 in SI units.
    Parsed p = Parse("# format = 1\n# units = user\n# G = 6.674e-11\n"
                     "kind,id,mass,radius,x,y,z,vx,vy,vz\n");
    ASSERT_TRUE(p.ok) << p.error.Text();
    EXPECT_EQ(p.d.header.units, UNITS_USER);
    EXPECT_EQ(p.d.header.G, 6.674e-11);
    EXPECT_EQ(p.d.header.cnv, 0.001);
    EXPECT_EQ(p.d.header.cnvs, 0.001);
    EXPECT_EQ(p.d.header.cnvmass, 1.0);
    EXPECT_EQ(p.d.run.secondsPerUnit, 1.0);
    EXPECT_TRUE(p.d.objects.empty());

    Parsed without = Parse("# format = 1\n# units = user\nkind,id,mass,radius,x,y,z,vx,vy,vz\n");
    EXPECT_FALSE(without.ok);
    EXPECT_EQ(without.error.line, 2);
    EXPECT_NE(without.error.what.find("needs its G"), std::string::npos) << without.error.what;
}

// Left-out columns hold what the kind's constructor would give: the previous position
// is the position, the size the kind's, nothing condemned.
TEST_F(SystemFile, LeftOutColumnsAreThoseOfANewBody) {
    // The columns are listed backwards to show that fields are matched by name, not by place: vy
    // is the second field, 0.5, and the position is read as x = 1, y = 2, z = 3 from the row's
    // 3,2,1.
    Parsed p = Parse("# format = 1\n# units = planetary\n"
                     "vz,vy,vx,z,y,x,radius,mass,id,kind\n"
                     "0,0.5,0,3,2,1,6500,7,9,planet\n");
    ASSERT_TRUE(p.ok) << p.error.Text();
    ASSERT_EQ(p.d.objects.size(), 1u);
    const SystemObject& o = p.d.objects[0];
    EXPECT_EQ(o.kind, KIND_PLANET);
    EXPECT_EQ(o.id, 9);
    EXPECT_EQ(o.vy, 0.5);
    EXPECT_EQ(o.prevX, 1.0);
    EXPECT_EQ(o.prevY, 2.0);
    EXPECT_EQ(o.prevZ, 3.0);
    EXPECT_EQ(o.size, KindSize(KIND_PLANET, 7.0));
    EXPECT_FALSE(o.condemned);
    EXPECT_EQ(o.absorber, 0);
}

TEST_F(SystemFile, CommentsBlankLinesSpacesCrlfAndAByteOrderMarkAreTolerated) {
    // The byte order mark sits before the format line, which still has to count as the first line.
    // The units line has no spaces, the fields have spaces around their commas, and the mass has a
    // leading plus. The remark after the column row is taken because it is no key = value line;
    // such a line there is refused, as a case below shows.
    std::string text = "\xEF\xBB\xBF# format = 1\r\n"
                       "# written by hand, with a remark \xC3\xA9t\xC3\xA9\r\n"
                       "\r\n"
                       "#units=lunar\r\n"
                       "kind, id, mass, radius, x, y, z, vx, vy, vz\r\n"
                       "   \r\n"
                       "# the only body\r\n"
                       "satellite , 1 , +2 , 1900 , 0 , 0 , 0 , 0 , 0 , 0\r\n";
    Parsed p = Parse(text);
    ASSERT_TRUE(p.ok) << p.error.Text();
    EXPECT_EQ(p.d.header.units, UNITS_LUNAR);
    ASSERT_EQ(p.d.objects.size(), 1u);
    EXPECT_EQ(p.d.objects[0].mass, 2.0);
}

// A line of exactly the limit is taken with either line end, one byte longer with neither: the
// CR of a CRLF is part of the line break, not of the line.
TEST_F(SystemFile, ALineOfTheLimitIsTakenWithLfAndWithCrlf) {
    // The two line ends and two lengths give four runs. The limit is 4096 bytes, so with CRLF the
    // accepted comment takes 4098 bytes of the file, its line break included.
    for (const char* end : {"\n", "\r\n"}) {
        for (const size_t length : {MAX_SYSTEM_LINE_BYTES, MAX_SYSTEM_LINE_BYTES + 1}) {
            SCOPED_TRACE(std::string(end == std::string("\n") ? "LF, " : "CRLF, ") +
                         std::to_string(length));
            const std::string comment = "# " + std::string(length - 2, 'x') + end;
            Parsed p = Parse("# format = 1\n" + comment + "# units = lunar\n" +
                             "kind,id,mass,radius,x,y,z,vx,vy,vz\n"
                             "satellite,1,2,1900,0,0,0,0,0,0\n");
            EXPECT_EQ(p.ok, length == MAX_SYSTEM_LINE_BYTES) << p.error.Text();
            if (!p.ok)
                EXPECT_EQ(p.error.Text(), "test.gravity:2: the line is longer than 4096 bytes");
        }
    }
}

// A text line's zeros have no sign in the list, so a "-0" read for one is written as 0.
TEST_F(SystemFile, ATextLineKeepsNoSignedZero) {
    std::string text = SmallSystemText();
    const std::string hint = "text,0,0,0,220,960,0,0,0,0,0,0,0,0,0,0,hint";
    // The new row puts a minus sign on five zeros: mass, z, vy, prev_y and size.
    text.replace(text.find(hint), hint.size(), "text,0,-0,0,220,960,-0,0,-0,0,0,-0,0,-0,0,0,hint");
    Parsed p = Parse(text);
    ASSERT_TRUE(p.ok) << p.error.Text();
    MassList list;
    ApplySystem(p.d, list);
    EXPECT_EQ(FormatSystemText(CaptureSystem(list, p.d.run)), FormatSystemText(p.d));
    // The description read equals that of the unedited text, so the sign is gone before the list
    // comes into play.
    EXPECT_EQ(FormatSystemText(p.d), FormatSystemText(SmallSystem()));
}

// The text of SmallSystemText() with `from` replaced by `to` (which must be there).
std::string Edited(const std::string& from, const std::string& to,
                   std::string text = SmallSystemText()) {
    // Finds the first match, so the text searched for has to be long enough to hit the intended
    // row. A text that is missing fails the test and leaves the input unchanged; without that
    // check the case would try an unspoilt file. The last parameter lets one edit be applied to
    // the result of another.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

const char* const COLUMNS =
    "kind,id,mass,radius,x,y,z,vx,vy,vz,prev_x,prev_y,prev_z,size,condemned,absorber,line\n";
const char* const PLANET = "planet,2,1,6500,1,0.5,0,0,0.01,0,1,0.49,0,3,0,0,\n";

// Each bad input names its line (0: the whole file) and what is wrong; nothing is handed
// out: the description passed in stays as it was.
TEST_F(SystemFile, BadInputIsRefusedWithItsLineAndChangesNothing) {
    struct Case {
        const char* name;
        // A string object, not a pointer: the NUL case holds a zero byte inside its text, where a
        // C string would end.
        std::string text;
        long line;
        const char* says;
    };
    // Two characters and 4095 more make 4097 bytes, one over the limit.
    const std::string longLine = "# " + std::string(4095, 'x') + "\n";
    const Case cases[] = {
        {"empty file", "", 0, "the file is empty"},
        {"only a byte order mark", "\xEF\xBB\xBF", 0, "the file is empty"},
        {"no format", Edited("# format = 1\n", ""), 1, "does not start with '# format = 1'"},
        {"format later",
         Edited("# format = 1\n# units = planetary\n", "# units = planetary\n# format = 1\n"), 1,
         "does not start with '# format = 1'"},
        {"unknown format", Edited("format = 1", "format = 2"), 1, "format '2' is not known"},
        {"format twice", Edited("# units", "# format = 1\n# units"), 2, "format is given twice"},
        {"no units", Edited("# units = planetary\n", ""), 6, "names no units"},
        {"unknown units", Edited("planetary", "imperial"), 2,
         "units 'imperial' is not one of user, stellar, planetary, lunar"},
        {"unknown key", Edited("# passes", "# speed = 3\n# passes"), 4, "unknown key 'speed'"},
        {"key twice", Edited("# passes = 7\n", "# passes = 7\n# passes = 8\n"), 5,
         "passes is given twice (first on line 4)"},
        {"key without value", Edited("# passes = 7", "# passes ="), 4, "passes has no value"},
        {"unknown method", Edited("heun", "verlet"), 3, "method 'verlet' is not one of"},
        {"negative passes", Edited("passes = 7", "passes = -7"), 4,
         "passes -7 is not between 0 and"},
        {"passes not whole", Edited("passes = 7", "passes = 7.5"), 4,
         "passes '7.5' is not a whole number"},
        {"StarCount below an id", Edited("StarCount = 4", "StarCount = 3"), 5,
         "StarCount 3 is below the largest id 4"},
        {"scale out of range", Edited("# passes", "# scale = 128\n# passes"), 4,
         "scale is not between 1/64 and 64"},
        {"zero period", Edited("# passes", "# timerInterval = 0\n# passes"), 4,
         "timerInterval 0 is not between 1 and"},
        {"G not finite", Edited("# passes", "# G = inf\n# passes"), 4, "G is not a finite number"},
        {"header after the column row", Edited(PLANET, std::string(PLANET) + "# passes = 9\n"), 13,
         "a header line after the column row"},
        {"no column row", "# format = 1\n# units = planetary\n", 2, "ends before its column row"},
        {"missing column", Edited(",vz,", ",vq,"), 7, "unknown column 'vq'"},
        {"required column left out", Edited("vy,vz,", "vy,"), 7, "has no column 'vz'"},
        {"column twice", Edited(",size,", ",mass,"), 7, "column 'mass' is named twice"},
        {"too few fields", Edited(PLANET, "planet,2,1,6500,1,0.5,0,0,0.01,0,1,0.49,0,3,0,0\n"), 12,
         "16 fields where the column row has 17"},
        {"too many fields", Edited(PLANET, "planet,2,1,6500,1,0.5,0,0,0.01,0,1,0.49,0,3,0,0,,\n"),
         12, "18 fields where the column row has 17"},
        {"unknown kind", Edited("planet,2", "comet,2"), 12, "kind 'comet' is not one of"},
        {"text for a number", Edited("planet,2,1,", "planet,2,heavy,"), 12,
         "mass 'heavy' is not a number"},
        {"number with junk", Edited("planet,2,1,6500,1,", "planet,2,1,6500,1x,"), 12,
         "x '1x' is not a number"},
        {"nan", Edited("planet,2,1,6500,1,", "planet,2,1,6500,nan,"), 12,
         "x is not a finite number"},
        {"inf", Edited("planet,2,1,6500,1,0.5,0,0,", "planet,2,1,6500,1,0.5,0,-inf,"), 12,
         "vx is not a finite number"},
        {"1e999", Edited("planet,2,1,", "planet,2,1e999,"), 12,
         "mass '1e999' is out of range (beyond +-1.7976931348623157e+308)"},
        {"1e308 for a view offset", Edited("# passes", "# LRCount = 1e308\n# passes"), 4,
         "LRCount '1e308' is out of range (beyond +-3.4028235e+38)"},
        {"1e-999", Edited("planet,2,1,", "planet,2,1e-999,"), 12, "too close to zero"},
        // The mass maker's bounds.
        {"mass beyond a system's", Edited("planet,2,1,", "planet,2,1e200,"), 12,
         "mass 1e+200 is larger than 1e+65, the most a system holds"},
        {"total mass beyond a system's",
         Edited("star,1,332830,", "star,1,6e64,", Edited("planet,2,1,", "planet,2,6e64,")), 13,
         "mass 6e+64 brings the bodies' total mass above 1e+65"},
        {"coordinate beyond the bound", Edited("planet,2,1,6500,1,", "planet,2,1,6500,2e30,"), 12,
         "x 2e+30 is beyond +-1e+30 distance units"},
        {"previous place beyond the bound", Edited("0.01,0,1,0.49,0,3", "0.01,0,-3e30,0.49,0,3"),
         12, "prev_x -3e+30 is beyond +-1e+30 distance units"},
        {"speed of 1e160", Edited("planet,2,1,6500,1,0.5,0,0,", "planet,2,1,6500,1,0.5,0,1e160,"),
         12, "vx 1e+160 is faster than light (at most 173.142 distance units per time unit)"},
        {"just faster than light",
         Edited("planet,2,1,6500,1,0.5,0,0,0.01,", "planet,2,1,6500,1,0.5,0,0,-173.2,"), 12,
         "vy -173.2 is faster than light"},
        {"radius beyond the bound", Edited("planet,2,1,6500,", "planet,2,1,2e30,"), 12,
         "radius 2e+30 is larger than 1e+30 km"},
        {"size beyond the glyphs", Edited("0.49,0,3,0,0", "0.49,0,1e9,0,0"), 12,
         "size 1e+09 is larger than the largest planet glyph, 350 px"},
        {"zero mass", Edited("planet,2,1,", "planet,2,0,"), 12, "mass is not positive"},
        {"negative mass", Edited("planet,2,1,", "planet,2,-1,"), 12, "mass is not positive"},
        {"zero radius", Edited("planet,2,1,6500,", "planet,2,1,0,"), 12, "radius is not positive"},
        {"negative radius", Edited("planet,2,1,6500,", "planet,2,1,-5,"), 12,
         "radius is not positive"},
        {"zero id", Edited("planet,2,", "planet,0,"), 12, "id 0 is not positive"},
        {"negative id", Edited("planet,2,", "planet,-2,"), 12, "id -2 is not positive"},
        {"id beyond 32 bits", Edited("planet,2,", "planet,4294967298,"), 12,
         "id 4294967298 is larger than 2147483647"},
        {"id repeated", Edited("planet,2,", "planet,3,"), 12, "id 3 is used by an earlier body"},
        {"condemned not 0 or 1", Edited("1,1,2,", "1,2,2,"), 10, "condemned '2' is not 0 or 1"},
        {"absorber unknown", Edited("1,1,2,", "1,1,9,"), 10, "absorber 9 is not a body here"},
        {"absorber itself", Edited("1,1,2,", "1,1,4,"), 10, "does not absorb itself"},
        {"absorber of a live body", Edited("1,1,2,", "1,0,2,"), 10,
         "a body that is not condemned has no absorber"},
        {"text line without a line", Edited(",hint\n", ",\n"), 8, "names its line"},
        {"two status lines", Edited(",hint\n", ",status\n"), 9, "a second status line"},
        {"text line with a mass", Edited("text,0,0,0,5,5", "text,0,1,0,5,5"), 9,
         "mass of a text line is not 0"},
        {"text line between pixels", Edited("text,0,0,0,5,5", "text,0,0,0,5.5,5"), 9,
         "x of a text line is not a whole pixel"},
        {"body naming a line", Edited("0,3,0,0,\n", "0,3,0,0,hint\n"), 12,
         "a body names no text line"},
        {"more bodies than the limit",
         Edited(PLANET, std::string(PLANET) + "planet,5,1,6500,9,9,9,0,0,0,9,9,9,3,0,0,\n"), 14,
         "more than 4 bodies: this program opens at most 4"},
        {"line over 4 KB", Edited("# method", longLine + "# method"), 3, "longer than 4096 bytes"},
        {"invalid UTF-8", Edited("# method", "# caf\xC3(\n# method"), 3, "not valid UTF-8"},
        {"overlong UTF-8", Edited("# method", "# \xC0\xAF\n# method"), 3, "not valid UTF-8"},
        {"surrogate in UTF-8", Edited("# method", "# \xED\xA0\x80\n# method"), 3,
         "not valid UTF-8"},
        {"NUL byte", Edited("planet,2,1,", std::string("planet,2,1\0,", 12)), 12,
         "not valid UTF-8"},
        {"cut inside the last row", SmallSystemText().substr(0, SmallSystemText().size() - 10), 13,
         "no line break"},
        // The merge log's lines (line 7 after the header's keys).
        {"merge with too few fields", WithMerges({"3,debris,5,1e-9"}), 7,
         "merge: 4 fields where a merge has 11"},
        {"merge of an unknown kind", WithMerges({"3,comet,5,1e-9,star,1,332830,0,0,0,-1e-12"}), 7,
         "merge: absorbed_kind 'comet' is not one of"},
        {"merge with text for a mass", WithMerges({"3,debris,5,heavy,star,1,332830,0,0,0,0"}), 7,
         "merge: absorbed_mass 'heavy' is not a number"},
        {"merge with an infinite energy", WithMerges({"3,debris,5,1e-9,star,1,332830,0,0,0,inf"}),
         7, "energy is not a finite number"},
        {"merge in a pass not run yet", WithMerges({"9,debris,5,1e-9,star,1,332830,0,0,0,0"}), 7,
         "merge 1: pass 9 is not between 1 and 7"},
        {"merges out of order",
         WithMerges(
             {"5,debris,5,1e-9,star,1,332830,0,0,0,0", "3,debris,6,1e-9,star,1,332830,0,0,0,0"}),
         8, "merge 2: pass 3 comes after a merge of a later pass"},
        {"merge into itself", WithMerges({"3,star,1,1,star,1,332831,0,0,0,0"}), 7,
         "merge 1: a body does not absorb itself"},
        {"merge to a mass of zero", WithMerges({"3,debris,5,1e-9,star,1,0,0,0,0,0"}), 7,
         "merge 1: absorber mass is not positive"},
        // The gravity setting (its keys on line 4).
        {"unknown gravity", Edited("# passes", "# gravity = fmm\n# passes"), 4,
         "gravity 'fmm' is not one of direct, tree"},
        {"theta above the range", Edited("# passes", "# gravity = tree\n# theta = 2\n# passes"), 5,
         "theta 2 is not between 0 and 1.5"},
        {"negative theta", Edited("# passes", "# theta = -0.1\n# passes"), 4,
         "theta -0.1 is not between 0 and 1.5"},
        {"theta as text", Edited("# passes", "# gravity = tree\n# theta = wide\n# passes"), 5,
         "theta 'wide' is not a number"},
        {"theta not a number", Edited("# passes", "# theta = nan\n# passes"), 4,
         "theta is not a finite number"},
        {"negative softening", Edited("# passes", "# gravity = tree\n# softening = -0.5\n# passes"),
         5, "softening -0.5 is negative"},
        {"infinite softening", Edited("# passes", "# softening = inf\n# passes"), 4,
         "softening is not a finite number"},
        // Gauss-Radau's tolerance and state.
        {"tolerance zero", Edited("# passes", "# gauss_radau_epsilon = 0\n# passes"), 4,
         "gauss_radau_epsilon 0 is not above 0 and at most 0.01"},
        {"tolerance too loose", Edited("# passes", "# gauss_radau_epsilon = 0.02\n# passes"), 4,
         "gauss_radau_epsilon 0.02 is not above 0 and at most 0.01"},
        {"tolerance negative", Edited("# passes", "# gauss_radau_epsilon = -1e-9\n# passes"), 4,
         "gauss_radau_epsilon -1e-09 is not above 0"},
        {"tolerance nan", Edited("# passes", "# gauss_radau_epsilon = nan\n# passes"), 4,
         "gauss_radau_epsilon is not a finite number"},
        {"tolerance text", Edited("# passes", "# gauss_radau_epsilon = tight\n# passes"), 4,
         "gauss_radau_epsilon 'tight' is not a number"},
        {"body lines without the state line", WithHeaderLines({BodyLine(3)}), 7,
         "gauss_radau_body without a gauss_radau_state line"},
        {"state line of one field", WithHeaderLines({"gauss_radau_state = 0.5"}), 7,
         "gauss_radau_state: 1 fields where it has 2 (step,lastStep)"},
        {"state line twice",
         WithHeaderLines({"gauss_radau_state = 0.5,1", "gauss_radau_state = 0.5,1"}), 8,
         "gauss_radau_state is given twice (first on line 7)"},
        {"a step of nothing", WithHeaderLines({"gauss_radau_state = 0,1"}), 7,
         "gauss_radau_state: step is not above 0 and at most 1"},
        {"a last step beyond the pass", WithHeaderLines({"gauss_radau_state = 0.5,1.5"}), 7,
         "gauss_radau_state: lastStep is not from 0 to 1"},
        {"a step of text", WithHeaderLines({"gauss_radau_state = half,1"}), 7,
         "gauss_radau_state: step 'half' is not a number"},
        {"body line too short",
         WithHeaderLines({"gauss_radau_state = 0.5,1", "gauss_radau_body = 3,1,2"}), 8,
         "gauss_radau_body: 3 fields where it has 49"},
        {"body line with an infinite value",
         WithHeaderLines(
             {"gauss_radau_state = 0.5,1", BodyLine(3).substr(0, BodyLine(3).size() - 2) + "inf"}),
         8, "gauss_radau_body: a value is not a finite number"},
        {"body line with an id of text",
         WithHeaderLines(
             {"gauss_radau_state = 0.5,1", "gauss_radau_body = x" + BodyLine(3).substr(20)}),
         8, "gauss_radau_body: id 'x' is not a whole number"},
        {"body given twice",
         WithHeaderLines({"gauss_radau_state = 0.5,1", BodyLine(3), BodyLine(2), BodyLine(3)}), 10,
         "gauss_radau_body: body 3 is given twice (first on line 8)"},
    };
    const std::string sentinel = FormatSystemText(SmallSystem());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // out starts filled, not empty, so a parser that cleared it or stored part of the file
        // before failing would be noticed.
        SystemDescription out = SmallSystem();
        SystemFileError error;
        // 4 is the number of bodies allowed. SmallSystem has exactly four, its two text lines not
        // counted, so the one planet row added by a case makes five and is refused.
        EXPECT_FALSE(ParseSystemText(c.text, "bad.gravity", 4, out, error));
        EXPECT_EQ(error.file, "bad.gravity");
        EXPECT_EQ(error.line, c.line) << error.Text();
        EXPECT_NE(error.what.find(c.says), std::string::npos) << error.Text();
        EXPECT_EQ(FormatSystemText(out), sentinel) << "the description passed in was changed";
    }
}

// The gravity setting goes through a file with its bits; a file of direct gravity at the
// defaults names none of it (it is written as before the setting existed), and a file that
// names none of it runs with direct gravity.
TEST_F(SystemFile, TheGravitySettingComesBackAndDirectGravityIsNotWritten) {
    const std::string plain = FormatSystemText(SmallSystem());
    // At the defaults (direct, theta 0.5, softening 0) none of the three keys appears; the search
    // includes the " =" so that a longer key beginning with the same word does not match.
    for (const char* key : {"gravity", "theta", "softening"})
        EXPECT_EQ(plain.find(std::string("# ") + key + " ="), std::string::npos) << key;
    EXPECT_EQ(SmallSystem().header.gravity, GravitySetting{});

    // theta 0 and 1.5 are the ends of its range. The last two settings are direct gravity with one
    // value off its default, and the loop below expects gravity to be written for them too: direct
    // gravity alone is not enough for the keys to be left out.
    const GravitySetting cases[] = {
        {GRAVITY_TREE, 0.5, 0.0},    {GRAVITY_TREE, 0.3, 0.31622776601683794},
        {GRAVITY_TREE, 0.0, 1e-300}, {GRAVITY_TREE, 1.5, 0.1},
        {GRAVITY_DIRECT, 0.7, 0.0}, // kept for when the tree is switched on
        {GRAVITY_DIRECT, 0.5, 2.5},
    };
    for (const GravitySetting& g : cases) {
        SCOPED_TRACE(std::to_string(g.mode) + " " + std::to_string(g.theta));
        SystemDescription d = SmallSystem();
        d.header.gravity = g;
        const std::string text = FormatSystemText(d);
        EXPECT_NE(text.find("# gravity = "), std::string::npos);
        Parsed p = Parse(text);
        ASSERT_TRUE(p.ok) << p.error.Text();
        EXPECT_EQ(p.d.header.gravity.mode, g.mode);
        EXPECT_TRUE(SameBits(p.d.header.gravity.theta, g.theta));
        EXPECT_TRUE(SameBits(p.d.header.gravity.softening, g.softening));
        EXPECT_EQ(FormatSystemText(p.d), text);
    }
    // Keys given alone take the defaults for the others.
    Parsed tree = Parse(Edited("# passes", "# gravity = tree\n# passes"));
    ASSERT_TRUE(tree.ok) << tree.error.Text();
    EXPECT_EQ(tree.d.header.gravity, (GravitySetting{GRAVITY_TREE, 0.5, 0.0}));
}

// A file cut short exactly at a row boundary is noticed by its object count.
TEST_F(SystemFile, AFileCutAtARowIsNoticedByItsObjectCount) {
    const std::string text = FormatSystemText(SmallSystem());
    // The text ends with a line break, so the search starts one byte before it and finds the end
    // of the last row but one. Keeping that break in the cut text makes it a well-formed file that
    // lacks nothing but the star's row.
    const size_t lastRow = text.rfind('\n', text.size() - 2);
    Parsed cut = Parse(text.substr(0, lastRow + 1));
    EXPECT_FALSE(cut.ok);
    // FormatSystemText writes the number of objects, text lines included, so 2 + 4 = 6 are
    // announced and 5 are found. A file written by hand can leave the count out, as the short
    // texts above do.
    EXPECT_NE(cut.error.what.find("the header says 6 objects but the file holds 5"),
              std::string::npos)
        << cut.error.Text();
    // The number counts lines of the text FormatSystemText writes, not of SmallSystemText; it
    // changes when the writer puts out more or fewer header lines.
    EXPECT_EQ(cut.error.line, 27) << cut.error.Text();
    EXPECT_TRUE(Parse(text).ok);
}

TEST_F(SystemFile, ErrorTextNamesFileAndLine) {
    EXPECT_EQ((SystemFileError{"a.gravity", 14, "mass is not a finite number"}.Text()),
              "a.gravity:14: mass is not a finite number");
    EXPECT_EQ((SystemFileError{"a.gravity", 0, "the file is empty"}.Text()),
              "a.gravity: the file is empty");
}

TEST_F(SystemFile, MessagesQuoteAtMostFortyBytesWithoutControlsOrBrokenCharacters) {
    // The tab, a control character, is replaced by a question mark, so the quoted text keeps its
    // length.
    EXPECT_EQ(Quoted("a\tb"), "'a?b'");
    const std::string e = "\xC3\xA9"; // two bytes
    // 39 bytes of x and the two of the accented letter make 41. Cutting at 40 would split the
    // letter, so the quote stops at 39 and the three dots follow.
    std::string long_text = std::string(39, 'x') + e + "tail";
    EXPECT_EQ(Quoted(long_text), "'" + std::string(39, 'x') + "...'");
}

} // namespace
