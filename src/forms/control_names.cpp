#include "forms/control_names.h"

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
    return memoName + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace morv::forms
