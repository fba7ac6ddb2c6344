#pragma once

#include <QByteArray>

// Calls onRun(runStart, runEnd) for each stretch of one byte repeated at least
// minLength times within bytes [start, end), in order. Both patch writers store such
// runs in a few bytes instead of byte by byte, and the bytes between runs as they are.
template <class OnRun>
void ForEachLongRun(const QByteArray &bytes, qint64 start, qint64 end, qint64 minLength, const OnRun &onRun)
{
    for (qint64 at = start; at < end;) {
        qint64 runEnd = at + 1;
        while (runEnd < end && bytes[static_cast<qsizetype>(runEnd)] == bytes[static_cast<qsizetype>(at)])
            ++runEnd;
        if (runEnd - at >= minLength)
            onRun(at, runEnd);
        at = runEnd;
    }
}
