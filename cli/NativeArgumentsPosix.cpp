#include "cli/NativeArguments.h"

#include "cli/CliError.h"

#include <QFile>

namespace {

// Text Qt reaches the same bytes with again, file names included.
bool RoundTrips(const QByteArray &raw)
{
    return QFile::encodeName(QFile::decodeName(raw)) == raw;
}

} // namespace

QString ShownBytes(const QByteArray &raw)
{
    QString shown;
    for (qsizetype at = 0; at < raw.size();) {
        // The shortest piece from here that is a whole character, if any (at most four bytes).
        qsizetype length = 1;
        while (length <= 4 && at + length <= raw.size() && !RoundTrips(raw.mid(at, length)))
            ++length;
        if (length <= 4 && at + length <= raw.size()) {
            shown += QFile::decodeName(raw.mid(at, length));
            at += length;
        } else {
            const auto byte = static_cast<uchar>(raw.at(at));
            shown += QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++at;
        }
    }
    return shown;
}

QStringList NativeArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        if (!RoundTrips(raw))
            throw UsageError(QStringLiteral("argument \"%1\" is not valid UTF-8: a file of that name cannot be "
                                            "reached exactly, and no other file is used in its place")
                                 .arg(ShownBytes(raw)));
        arguments << QFile::decodeName(raw);
    }
    return arguments;
}
