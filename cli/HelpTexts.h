#pragma once

#include <QString>
#include <QStringList>

// The parts of --help that several commands share.
namespace HelpTexts {

QString Colors();
QString Slots();
QString Presets();
QString ExitStatus();

// Sections one after the other, a blank line between them.
QString Join(const QStringList &sections);

} // namespace HelpTexts
