#include "forms/typing_rules.h"

#include "platform/cp1250.h"

#include <QLineEdit>

namespace morv::forms {
namespace {

qsizetype untypeableCount(QStringView text) {
    qsizetype n = 0;
    for (QChar ch : text) {
        if (ch.unicode() < 0x20 || !cp1250::canEncode(ch))
            ++n;
    }
    return n;
}

} // namespace

bool isTypeable(QStringView text) {
    return untypeableCount(text) == 0;
}

TypingValidator::TypingValidator(QLineEdit* edit, int limit)
    : QValidator(edit), m_edit(edit), m_limit(limit > 0 ? limit : kUnlimitedTyping) {
    m_before = edit->text();
    QObject::connect(edit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { m_before = text; });
}

QValidator::State TypingValidator::validate(QString& input, int&) const {
    // The line edit validates text set by code too; such text is never refused. It is the
    // only change after which the edit reports no modification.
    if (!m_edit->isModified())
        return Acceptable;
    if (untypeableCount(input) > untypeableCount(m_before))
        return Invalid;
    // Over the limit only a change that shortens the text is allowed (deleting in a longer
    // text set by code).
    if (input.size() > m_limit && input.size() >= m_before.size())
        return Invalid;
    return Acceptable;
}

} // namespace morv::forms
