/*
 * Runs the peer program as a QProcess and talks to it through its standard streams. Hold waits for
 * its "held" line. Finish, like the destructor for a peer still running, closes its input, which
 * makes a holding peer let go.
 */
#include "support/PeerProgram.h"

QString PeerProgram::Path()
{
    return QStringLiteral(KVZ_PEER_PATH);
}

bool PeerProgram::Hold(const QStringList &arguments)
{
    m_process.start(Path(), arguments);
    if (!m_process.waitForStarted(30000))
        return false;
    // The line may already be buffered, so canReadLine is asked before waiting; each wait gives up
    // after 30 s without output.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000))
            return false;
    }
    return m_process.readLine().trimmed() == "held";
}

QString PeerProgram::Finish()
{
    m_process.closeWriteChannel();
    m_process.waitForFinished(60000);
    return QString::fromUtf8(m_process.readAllStandardOutput()).trimmed();
}

PeerProgram::~PeerProgram()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}
