#pragma once

#include "platform/PictureChanges.h"

#include <QImage>

#include <vector>

// The picture in the format the screen's pixmaps keep (32 bits a pixel, opaque), so that
// drawing it copies nothing more. A 24-bit picture (blue, green, red) is widened here in
// one pass, where Qt would take its generic per-pixel path; any other picture is
// returned as it is, for Qt to convert.
QImage DisplayPicture(const QImage &picture);

// The same into display: its buffer is written over when it already has the right size
// and format and nothing else shares it, so a picture shown again and again is widened
// into memory that stays warm instead of into a fresh allocation each time.
void UpdateDisplayPicture(const QImage &picture, QImage &display);

// Paints only the runs of picture into display, which shows the picture before it. Each
// run says its colour, so the picture's bytes are not read. False when display cannot be
// written in place (another size or format, or shared), picture is not a 24-bit picture
// or a run lies outside it: widen all of it then.
bool UpdateDisplayRuns(const QImage &picture, const std::vector<PictureChanges::Run> &runs, QImage &display);
