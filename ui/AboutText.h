#pragma once

#include <QString>

// The texts of Help and About, kept in one place.
namespace AboutText {

// Neutral placeholders of this project; no third-party site is named.
inline const QString MakerAddress = QStringLiteral("https://kvz-color-editor.example.org/");
inline const QString ForumThreadAddress = QStringLiteral("https://kvz-color-editor.example.org/forum/car-colors");

inline const QString Help = QStringLiteral("Click on colored rectangles to change colors");

inline QString About()
{
    return QStringList{QStringLiteral("KVZ [SMD] car color editor"), QString(), MakerAddress, QString(), QString(),
                       QStringLiteral("Thanks to: Qe_"), ForumThreadAddress}
        .join(u'\n');
}

} // namespace AboutText
