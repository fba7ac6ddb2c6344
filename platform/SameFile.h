#pragma once

#include "platform/Exception.h"

#include <QString>

// True when both names lead to one file on disk, whatever links, folders or spellings
// lead there (a file compared with itself by another name included); false when
// either cannot be looked at.
bool IsSameFile(const QString &a, const QString &b);

// An output named so that it is one of the work's inputs: refused before anything is
// read or written. kvz-color takes it for a wrong command line.
class OutputIsInput : public Exception
{
public:
    using Exception::Exception;
};

// Throws OutputIsInput(failed, why) when output and input are one file (IsSameFile).
inline void RefuseOutputThatIs(const QString &output, const QString &input, const QString &failed, const QString &why)
{
    if (IsSameFile(output, input))
        throw OutputIsInput(failed, why);
}
