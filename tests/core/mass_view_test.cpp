// The drawing seam: each virtual reaches the function the view installed, with
// the body itself; nothing installed means nothing is called.
#include <gtest/gtest.h>

#include <memory>

#include "core_fixture.h"

namespace {

// Holds the latest call. The body and the frame are kept as addresses, so the tests can check that
// the very same objects were passed on, not copies.
struct Call {
    const char* what = nullptr;
    Mass* body = nullptr;
    JexMemDC* frame = nullptr;
    int calls = 0;
};
// Shared by all tests in this file, because the installed functions capture nothing and need a
// place to report to. A test that checks the number of calls must reset it first.
Call last;

// Overwrites the previous record but adds to calls, so one unexpected call is enough to make a
// check for 0 fail.
void Note(const char* what, Mass& b, JexMemDC* f) {
    last.what = what;
    last.body = &b;
    last.frame = f;
    ++last.calls;
}

// Fills each slot of the view with a function that reports its own label, so two slots wired the
// wrong way round show up as a wrong string. The velocity and label functions receive no frame and
// record null for it.
MassView Recorder() {
    MassView v;
    v.star = {[](Mass& b, JexMemDC& f) { Note("star.draw", b, &f); },
              [](Mass& b, JexMemDC& f) { Note("star.text", b, &f); }};
    v.planet = {[](Mass& b, JexMemDC& f) { Note("planet.draw", b, &f); },
                [](Mass& b, JexMemDC& f) { Note("planet.text", b, &f); }};
    v.satellite = {[](Mass& b, JexMemDC& f) { Note("satellite.draw", b, &f); },
                   [](Mass& b, JexMemDC& f) { Note("satellite.text", b, &f); }};
    v.debris = {[](Mass& b, JexMemDC& f) { Note("debris.draw", b, &f); },
                [](Mass& b, JexMemDC& f) { Note("debris.text", b, &f); }};
    v.messageText = [](Message& m, JexMemDC& f) { Note("message.text", m, &f); };
    v.velocity = [](Mass& s) { Note("velocity", s, nullptr); };
    v.positionMassDataWrite = [](Mass& b) { Note("label", b, nullptr); };
    return v;
}

// The frame is only passed through; core never looks inside it.
alignas(std::max_align_t) unsigned char frameStorage[64];
// Returns the same address each time, which is what lets a test compare the recorded frame with
// &Frame(). The storage holds no real JexMemDC, so an installed function may take its address but
// must not use its contents.
JexMemDC& Frame() {
    return *reinterpret_cast<JexMemDC*>(frameStorage);
}

} // namespace

using Seam = CoreTest;

TEST_F(Seam, KindsDrawThroughTheirOwnPainters) {
    // The view is global and must be installed before the first draw. Bodies created afterwards
    // need no link to it.
    SetMassView(Recorder());
    struct Case {
        std::unique_ptr<Mass> body;
        const char* draw;
        const char* text;
    };
    Case cases[4] = {
        {std::make_unique<Star>(JexPoint(), JexSize(), 1.0, 1, 1.0), "star.draw", "star.text"},
        {std::make_unique<Planet>(JexPoint(), JexSize(), 1.0, 2, 1.0), "planet.draw",
         "planet.text"},
        {std::make_unique<Satellite>(JexPoint(), JexSize(), 1.0, 3, 1.0), "satellite.draw",
         "satellite.text"},
        {std::make_unique<Debris>(JexPoint(), JexSize(), 1.0, 4, 1.0), "debris.draw",
         "debris.text"},
    };
    for (Case& c : cases) {
        // Called through a Mass pointer, so the virtual of the actual kind has to pick the
        // matching pair of functions.
        c.body->Draw(Frame());
        EXPECT_STREQ(last.what, c.draw);
        EXPECT_EQ(last.body, c.body.get());
        EXPECT_EQ(last.frame, &Frame());
        c.body->DrawTextA(Frame());
        EXPECT_STREQ(last.what, c.text);
        EXPECT_EQ(last.body, c.body.get());
        // Velocity takes the body to work on as an argument. Here it is the body itself, so the
        // recorded address must match.
        c.body->Velocity(c.body.get());
        EXPECT_STREQ(last.what, "velocity");
        EXPECT_EQ(last.body, c.body.get());
        c.body->PositionMassDataWrite();
        EXPECT_STREQ(last.what, "label");
        EXPECT_EQ(last.body, c.body.get());
    }
}

TEST_F(Seam, MessageAndBaseVersions) {
    SetMassView(Recorder());
    Message msg(JexPoint(5, 5, 0), 300);
    // Clears what an earlier test may have left, so that calls counts from 0.
    last = Call{};
    msg.Draw(Frame());
    EXPECT_EQ(last.calls, 0) << "a text line draws nothing in the scene";
    msg.DrawTextA(Frame());
    EXPECT_STREQ(last.what, "message.text");
    EXPECT_EQ(last.body, &msg);
    Mass base;
    // Reset again because the text line's DrawTextA has just been counted.
    last = Call{};
    base.Draw(Frame());
    base.DrawTextA(Frame());
    EXPECT_EQ(last.calls, 0) << "the base versions do nothing";
}

TEST_F(Seam, NothingInstalledDrawsAndWritesNothing) {
    SetMassView(Recorder());
    // Installing first and clearing afterwards shows that the old functions are really dropped,
    // not merely that none had been set.
    ClearMassView();
    last = Call{};
    // The speed of 0.5 gives Velocity something it could write, so an empty speedText means that
    // no text was produced.
    Planet p(JexPoint(), JexSize(0.5, 0, 0, true), 1.0, 7, 1.0);
    Message msg(JexPoint(5, 5, 0), 300);
    p.Draw(Frame());
    p.DrawTextA(Frame());
    p.Velocity(&p);
    p.PositionMassDataWrite();
    msg.DrawTextA(Frame());
    EXPECT_EQ(last.calls, 0);
    EXPECT_STREQ(p.speedText, "");
    EXPECT_EQ(p.labelX, 0);
    EXPECT_EQ(p.labelY, 0);
    // The cleared view holds null slots, so the virtuals have to test a slot before calling it.
    EXPECT_EQ(CurrentMassView().star.draw, nullptr);
}
