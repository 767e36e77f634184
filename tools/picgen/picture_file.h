// The canvas as a Qt image, and picture files written by Qt's BMP and PNG writers.
#pragma once

#include <QImage>
#include <QString>

#include "canvas.h"

// The canvas's gamma-encoded colours (Canvas::ToBytes) as an opaque 32-bit image.
QImage CanvasImage(const Canvas& c);

// Writes `c` as a BMP file of `bits` per pixel: 24, or 8 or 4 with a palette chosen for the
// picture. Returns false for another depth or when the file cannot be written.
bool SaveBmp(const QString& path, const Canvas& c, int bits);
// Writes `c` as an 8-bit RGB PNG file; false when it cannot be written.
bool SavePng(const QString& path, const Canvas& c);
