#pragma once
// What a control's name says about it. A control is stored when its name contains one of
// the three markers; memo lines are stored under the memo's name plus a two-digit number.
#include <QString>
#include <QStringView>

namespace morv::forms {

inline constexpr QStringView kEditMarker = u"_DATA_EDIT";
inline constexpr QStringView kComboMarker = u"_DATA_COMBOBOX";
inline constexpr QStringView kMemoMarker = u"_DATA_MEMO";

inline bool hasEditMarker(QStringView name) {
    return name.contains(kEditMarker);
}
inline bool hasComboMarker(QStringView name) {
    return name.contains(kComboMarker);
}
inline bool hasMemoMarker(QStringView name) {
    return name.contains(kMemoMarker);
}
inline bool isStoredName(QStringView name) {
    return hasEditMarker(name) || hasComboMarker(name) || hasMemoMarker(name);
}

// The key under which controls are looked up: ASCII letters upper-cased, nothing else
// changed (names are compared ignoring letter case, as the original lookup did).
QString lookupKey(QStringView name);

// "%s%02d": the row name of memo line `number` (the first line is 1).
QString memoLineName(const QString& memoName, int number);

// A stored variable's own name: the part between "ZMIENNA_" and "_DATA_", without a
// certificate's page part ("ZMIENNA_Klasa_STR1_DATA_EDIT" -> "Klasa"). Sample texts and
// other per-variable rules are keyed by it.
QString variableName(QStringView controlName);

// The number after a prefix ("PropOcn12" -> 12), or 0 when the name is not prefix + number.
int numberAfter(QStringView name, QLatin1String prefix);

} // namespace morv::forms
