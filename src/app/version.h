/*
 * Holds the program's version numbers and window title, and builds the main caption with the
 * version as major.minor.build, here 1.6.0.
 */
#pragma once
#include <QString>

namespace morv {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 6;
inline constexpr int kVersionBuild = 0;

inline const QString kApplicationTitle = QStringLiteral("Kweron - Morvaldin");

inline QString mainCaption() {
    return QStringLiteral("Drukowanie świadectw dla Morvaldin, wersja: %1.%2.%3")
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionBuild);
}

} // namespace morv
