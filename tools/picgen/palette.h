// A palette chosen for a picture, for the 8- and 4-bit BMP files.
#pragma once

#include <QImage>
#include <QList>

// Qt maps colours to a palette it is given (or to a fixed colour cube), but does not choose
// one for a picture: this splits the picture's colours by median cut into `count` boxes and
// takes each box's mean. A picture of at most `count` colours gets each of them exactly.
// The list always holds `count` entries (unused ones black), so the file's bit depth follows
// `count`, not the number of colours the picture happens to use.
QList<QRgb> MedianCutPalette(const QImage& picture, int count);
