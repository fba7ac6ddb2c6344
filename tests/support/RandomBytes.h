#pragma once

#include <QByteArray>

// size bytes from a random generator seeded with seed: the same bytes every run.
// Big files of them match nothing by chance, so every copy a patch makes is meant.
QByteArray RandomBytes(qint64 size, quint32 seed);
