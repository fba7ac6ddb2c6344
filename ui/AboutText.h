#pragma once

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

// The texts of Help and About, kept in one place.
namespace AboutText {

inline const QString Help = QStringLiteral("Click on colored rectangles to change colors");

// Where the README is installed, seen from the folder the programs are installed in:
// the shared documentation folder of an installed tree first, then the program's own
// folder, where the Windows zip and installer put it.
inline const QStringList InstalledReadmes{QStringLiteral("../share/doc/kvz-color-editor/README.md"),
                                          QStringLiteral("README.md")};

// The file: address of the README installed beside the programs in programFolder,
// or nothing when there is none there, as in a build run from its own folder: the
// About box shows no address that leads nowhere.
inline QString ReadmeAddress(const QString &programFolder)
{
    for (const QString &place : InstalledReadmes) {
        const QFileInfo readme(QDir(programFolder).filePath(place));
        if (readme.isFile())
            return QUrl::fromLocalFile(readme.canonicalFilePath()).toString();
    }
    return QString();
}

// Seven lines. The program's own documentation stands on the maker's line; the
// last line, for a forum thread, stays empty: there is no thread to send users to.
// Without documentation to point at, the lines around it would only leave a gap:
// then the name, one empty line and the thanks.
inline QString About(const QString &documentation)
{
    const QString name = QStringLiteral("KVZ [SMD] car color editor");
    const QString thanks = QStringLiteral("Thanks to: Qe_");
    if (documentation.isEmpty())
        return QStringList{name, QString(), thanks}.join(u'\n');
    return QStringList{name, QString(), documentation, QString(), QString(), thanks, QString()}.join(u'\n');
}

} // namespace AboutText
