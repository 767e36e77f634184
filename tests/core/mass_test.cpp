// The Mass base (defaults, the integrator choice, the merge) and the text line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

// A list with an extra operation to stand in for an integrator.
struct RecordingList : MassList {
    int calls = 0;
    Mass* last = nullptr;
    void Record(Mass* b) {
        ++calls;
        last = b;
    }
};

} // namespace

using MassBase = CoreTest;

TEST_F(MassBase, NewBaseDefaults) {
    Mass m;
    EXPECT_EQ(m.GetMass(), 0.0);
    EXPECT_EQ(m.GetID(), 0);
    EXPECT_FALSE(m.IsCondemned());
    EXPECT_EQ(m.absorber, nullptr);
    EXPECT_EQ(m.pos.fx, 0.0);
    EXPECT_EQ(m.vel.fz, 0.0);
    EXPECT_EQ(m.speedText[0], '\0');
    EXPECT_FALSE(m.IsTextLine());
    EXPECT_TRUE(m.pollFns[0] == &MassList::GravityPollEuler);
    EXPECT_TRUE(m.pollFns[1] == &MassList::GravityPollHeun);
    EXPECT_TRUE(m.pollFns[2] == &MassList::GravityPollRungeKutta);
    EXPECT_TRUE(m.pollFns[3] == &MassList::GravityPollRelativistic);
}

TEST_F(MassBase, UpdateCallsTheSlotOfTheMethodInForce) {
    for (int slot = 0; slot < 4; ++slot) {
        RecordingList list;
        Mass* m = new Mass;
        m->pollFns[slot] = static_cast<Mass::PollFn>(&RecordingList::Record);
        list.Add(m);
        method = slot;
        EXPECT_EQ(m->Update(), 0);
        EXPECT_EQ(list.calls, 1) << slot;
        EXPECT_EQ(list.last, m);
        method = (slot + 1) % 4;
        m->Update();
        EXPECT_EQ(list.calls, 1) << "another slot must not reach the recorder";
    }
}

TEST_F(MassBase, UpdateUnderAMethodWithoutASlotCallsEulersSlot) {
    std::vector<int> others = {-1, METHOD_COUNT, 1000};
    for (const MethodRow& row : MethodRows())
        if (row.form != &PER_BODY_PASS)
            others.push_back(row.code);
    for (int m : others) {
        RecordingList list;
        Mass* body = new Mass;
        body->pollFns[METHOD_EULER] = static_cast<Mass::PollFn>(&RecordingList::Record);
        list.Add(body);
        method = m;
        body->Update();
        EXPECT_EQ(list.calls, 1) << "method " << m;
    }
}

TEST_F(MassBase, HitConservesMomentumAndResizes) {
    auto a = std::unique_ptr<Planet>(MakePlanet(0, 0, 0, 3.0, 1234.0, 1.0, 0.0, 0.0));
    a->Hit(1.0, -1.0, 0.0, 0.0);
    EXPECT_EQ(a->mass, 4.0);
    EXPECT_EQ(a->vel.fx, 0.5);
    EXPECT_EQ(a->vel.fy, 0.0);
    EXPECT_EQ(a->vel.fz, 0.0);
    EXPECT_EQ(a->size, 4.0);
    EXPECT_EQ(a->radius, 1234.0);
}

TEST_F(MassBase, MergedSizeFollowsTheNewMass) {
    struct Case {
        double m, added, size;
    } cases[] = {{0.1, 0.1, 1.0}, {0.5, 0.5, 1.0}, {2.0, 1.5, 3.5},
                 {4.0, 1.0, 5.0}, {4.0, 1.5, 5.0}, {10.0, 2.0, 5.0}};
    for (const Case& c : cases) {
        Star s(JexPoint(), JexSize(), c.m, 1, 1.0);
        s.Hit(c.added, 0, 0, 0);
        EXPECT_EQ(s.size, c.size) << c.m << " + " << c.added;
    }
}

TEST_F(MassBase, MessageStartsWithInitial) {
    Message msg(JexPoint(5, 5, 0), 300);
    EXPECT_STREQ(msg.text, "initial");
    EXPECT_EQ(msg.textSize, 300);
    EXPECT_EQ(msg.pos.x, 5);
    EXPECT_EQ(msg.pos.y, 5);
    EXPECT_EQ(msg.mass, 0.0);
    EXPECT_EQ(msg.radius, 0.0);
    EXPECT_EQ(msg.bkColor, 0u);
    EXPECT_EQ(msg.textColor, 0u);
    EXPECT_TRUE(msg.IsTextLine());
}

TEST_F(MassBase, MessageTextIsCutToItsBuffer) {
    struct Case {
        int size;
        const char* in;
        const char* kept;
    } cases[] = {
        {8, "initial", "initial"}, {4, nullptr, "ini"}, {1, nullptr, ""},
        {0, nullptr, ""},          {-5, nullptr, ""},   {10, "0123456789abc", "012345678"},
        {10, "short", "short"},    {10, "", ""},
    };
    for (const Case& c : cases) {
        Message msg(JexPoint(0, 0, 0), c.size);
        if (c.in)
            msg.SetText(c.in, 0x00380000, 0x00ffffff);
        EXPECT_STREQ(msg.text, c.kept) << c.size;
        EXPECT_GE(msg.textSize, 1);
        EXPECT_LT(std::string(msg.text).size(), static_cast<size_t>(msg.textSize));
    }
    Message msg(JexPoint(0, 0, 0), 20);
    msg.SetText("status", 0x00380000, 0x00ffffff);
    EXPECT_EQ(msg.bkColor, 0x00380000u);
    EXPECT_EQ(msg.textColor, 0x00ffffffu);
    msg.SetText(nullptr, 1, 2);
    EXPECT_STREQ(msg.text, "");
}

TEST_F(MassBase, MessageUpdateDoesNothing) {
    MassList list;
    Message* msg = new Message(JexPoint(5, 7, 0), 16);
    list.Add(msg);
    list.Add(MakePlanet(5, 7, 0, 10.0, 1e9)); // touching it, heavy
    EXPECT_EQ(msg->Update(), 0);
    EXPECT_FALSE(msg->condemned);
    EXPECT_EQ(msg->absorber, nullptr);
    EXPECT_EQ(msg->nextPos.fx, 0.0);
}
