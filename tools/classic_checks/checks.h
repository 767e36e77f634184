// The defining property of each classic system, measured over a run of a chosen length: the
// unit tests take short runs, the classic-checks program the long ones.
#pragma once

// figure-eight: the largest distance of a star from its place at the start after `periods`
// periods, in the solution's unit of length (the first star's distance from the centre at
// the start); negative when the run failed.
double FigureEightReturn(int periods);

// trojans: what the swarms did over the run.
struct TrojanWatch {
    long passes = 0;     // passes run
    int left = 0;        // bodies that left their side: their angle from Jupiter about the
                         // Sun reached 0 or 180 degrees
    double widest = 0.0; // degrees: the largest swing of a body from its point (+-60)
    double nearest = 0.0, farthest = 0.0; // AU: the range of the bodies' distances from the Sun
    bool ok = false;                      // every pass ran
};
TrojanWatch WatchTrojans(double years);

// binary-planet: the range of the planet's distance from the stars' centre of mass (AU), and
// its mean sidereal period about it (days), timed by OrbitClock.
struct CircumbinaryWatch {
    long passes = 0;
    double nearest = 0.0, farthest = 0.0;
    double period = 0.0; // 0 before a turn
    bool ok = false;
};
CircumbinaryWatch WatchCircumbinary(double years);

// earth-moon: the Moon's sidereal months about the Earth (days), timed by OrbitClock.
struct MonthWatch {
    long passes = 0;
    int months = 0;        // turns completed
    double mean = 0.0;     // from the start to the end of the last turn, per turn
    double shortest = 0.0; // of the single months
    double longest = 0.0;
    bool earthIsReference = false; // the Moon's orbit is reckoned about the Earth all along
    bool ok = false;
};
MonthWatch WatchMonth(double years);

// kepler-third-law: the Sun's G M from each planet's a (its elements at the end) and its
// period measured by OrbitClock, against G times the Sun's mass.
struct KeplerWatch {
    long passes = 0;
    int rows = 0;          // planets in the table at the end
    int timed = 0;         // planets that went round at least once
    double worst = 0.0;    // largest |G M from a and the measured T - G M| / G M
    double elements = 0.0; // the same with the periods of the elements, at the end
    bool ok = false;
};
KeplerWatch WatchKeplerLaw(double years);
