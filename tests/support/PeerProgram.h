#pragma once

#include <QProcess>
#include <QStringList>

// kvz-test-peer (PeerProgram.cpp) run beside the test: another program holding a
// file open or locked, or patching it, on every system.
class PeerProgram
{
public:
    static QString Path();

    // Starts "kvz-test-peer arguments..." and waits until it says it holds the file.
    // False (with what it said) when it does not.
    bool Hold(const QStringList &arguments);
    // What it printed, once it ended: "patched", or the reason it could not.
    QString Finish();
    // Lets go of a held file and waits for the program to end.
    ~PeerProgram();

    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};
