#include "store/space_text.h"

#include "platform/file_ops.h"

#include <QLocale>

#include <cerrno>

namespace morv {
namespace {

enum class Rounded { Up, Down };

// A size as the user reads it: kilobytes below a megabyte, else megabytes to one decimal.
// What is needed is rounded up and what is free down, so that a copy refused never reads as
// one that fits.
QString sizeText(qint64 bytes, Rounded rounded) {
    QLocale polish(QLocale::Polish, QLocale::Poland);
    polish.setNumberOptions(QLocale::OmitGroupSeparator);
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = 1024 * kKiB;
    const auto divided = [&](qint64 value, qint64 unit) {
        return rounded == Rounded::Up ? (value + unit - 1) / unit : value / unit;
    };
    if (bytes < kMiB)
        return polish.toString(divided(bytes, kKiB)) + QStringLiteral(" KB");
    return polish.toString(double(divided(bytes * 10, kMiB)) / 10, 'f', 1) + QStringLiteral(" MB");
}

} // namespace

bool isNoSpace(int code) {
    return code == ENOSPC || code == EDQUOT;
}

QString noSpaceText() {
    QString text = QStringLiteral("Brak miejsca na dysku.");
    if (const std::optional<fileops::SpaceShortage> shortage = fileops::takeSpaceShortage()) {
        text += QStringLiteral(" Potrzeba ") + sizeText(shortage->needed, Rounded::Up);
        if (shortage->free >= 0)
            text += QStringLiteral(", wolne jest ") + sizeText(shortage->free, Rounded::Down);
        text += QLatin1Char('.');
    }
    return text + QStringLiteral("\nZwolnij miejsce na dysku i spróbuj ponownie.");
}

QString copyErrorCode(int code) {
    if (!isNoSpace(code))
        return QString::number(code);
    return QString::number(code) + QLatin1Char('\n') + noSpaceText();
}

} // namespace morv
