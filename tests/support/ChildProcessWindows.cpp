#include "support/ChildProcess.h"

// Windows cannot fork a copy of a running process, has no root to give up and no
// limit on file sizes: every test that needs one of these skips itself there.
namespace ChildProcess {

std::optional<QByteArray> Run(const std::function<QByteArray()> &)
{
    return std::nullopt;
}

bool IsRoot()
{
    return false;
}

bool BecomeNobody()
{
    return false;
}

bool LimitFileSize(qint64)
{
    return false;
}

} // namespace ChildProcess
