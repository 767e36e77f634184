// Preset systems: the random cluster and the approximate Solar System, built
// from the kind constructors and appended to a body list.
#pragma once

class JexPoint;
class MassList;

// Fills the list with a random cluster of massCount bodies: a star at the origin
// when StarCount is 0, then planets, satellites and debris chosen by their IDs
// (below massCount/5 planets, below massCount/2 satellites, the rest debris).
// Continues the IDs from StarCount and raises it; adds nothing once StarCount
// reaches massCount. Masses follow sysUnits. The caller seeds rand() beforehand
// and copies StarCount into its own mass count afterwards.
void FillRandomSystem(MassList& list, int massCount);

// Appends the eleven bodies of the approximate Solar System (planetary units,
// whatever sysUnits is), raising StarCount once per body; with StarCount at 0
// before, the IDs are 1 (Sun) to 11 (Pluto), and Pluto ends at the list's head.
void AddSolarSystem(MassList& list);

// Adds the status line (msgDisplay, at pixel (5, 5)) and then the hint line (msgStatus, at
// `hint`), each with a MESSAGE_TEXT_BYTES buffer, so that both lead the list.
void AddTextLines(MassList& list, const JexPoint& hint);

// Puts the status line at pixel (5, 5) and the hint line at `hint`, adding (as in
// AddTextLines) each of the two that the list lacks.
void PlaceTextLines(MassList& list, const JexPoint& hint);

// The system the program starts with, into an empty list: pageBase 1, rand() seeded with
// `seed`, StarCount 0, the random cluster of `bodies` bodies in the units in force, then
// the two text lines with the hint line at `hint`. The caller takes StarCount as its mass
// count.
void BuildStartupSystem(MassList& list, int bodies, unsigned seed, const JexPoint& hint);
