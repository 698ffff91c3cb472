#include "forms/control_names.h"

#include <algorithm>

namespace morv::forms {

QString lookupKey(QStringView name) {
    QString key = name.toString();
    for (QChar& ch : key) {
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - (u'a' - u'A'));
    }
    return key;
}

QString memoLineName(const QString& memoName, int number) {
    // At least two digits, zero-filled; built without arg(), which is slow for the many lines
    // of a save.
    QString out = memoName;
    if (number >= 0 && number < 10)
        out += QLatin1Char('0');
    out += QString::number(number);
    return out;
}

QString variableName(QStringView controlName) {
    constexpr QStringView prefix = u"ZMIENNA_";
    QStringView s = controlName.startsWith(prefix) ? controlName.mid(prefix.size()) : controlName;
    if (const qsizetype data = s.indexOf(u"_DATA_"); data >= 0)
        s = s.left(data);
    // A certificate's page part: "_STR" and one digit at the end.
    if (s.size() > 5 && s.at(s.size() - 1).isDigit() && s.mid(s.size() - 5, 4) == u"_STR")
        s = s.left(s.size() - 5);
    return s.toString();
}

int numberAfter(QStringView name, QLatin1String prefix) {
    if (!name.startsWith(prefix))
        return 0;
    const QStringView digits = name.mid(prefix.size());
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return 0;
    return digits.toInt();
}

} // namespace morv::forms
