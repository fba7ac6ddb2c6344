#include "rom/WorkProgress.h"

#include "rom/WorkCancelled.h"

#include <algorithm>

namespace {
// The hook hears of a stage about this many times, and at least this many steps apart.
constexpr qint64 kReportsPerStage = 256;
constexpr qint64 kFewestSteps = 4096;
} // namespace

void WorkProgress::Begin(Stage stage, qint64 total) const
{
    m_stage = stage;
    m_total = total;
    Tell(0);
}

void WorkProgress::Tell(qint64 done) const
{
    if (!m_hook) {
        m_next = std::numeric_limits<qint64>::max();
        return;
    }
    m_next = m_total > 0 ? done + std::max(m_total / kReportsPerStage, kFewestSteps)
                         : std::numeric_limits<qint64>::max();
    if (!m_hook(m_stage, done, m_total))
        throw WorkCancelled();
}
