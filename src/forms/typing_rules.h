#pragma once
// What the user may type into a stored edit or editable combo. The limit binds typing and
// pasting only: a text set by code (a loaded value, an identity field, a template copy, a
// transfer) is kept whole, however long. Characters that Windows-1250 cannot hold are refused,
// so nothing is stored as a substitute character.
#include "store/records.h"

#include <QValidator>

class QLineEdit;

namespace morv::forms {

// Edits and combos without a limit of their own stop at the capacity of a stored value.
inline constexpr int kUnlimitedTyping = int(CertDataRecord::kMaxValue);

class TypingValidator final : public QValidator {
    Q_OBJECT

public:
    TypingValidator(QLineEdit* edit, int limit);

    int limit() const { return m_limit; }
    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* m_edit;
    int m_limit;
    QString m_before; // the text before the change being validated
};

// True when every character can be typed into a stored control (Windows-1250, no control
// characters).
bool isTypeable(QStringView text);

} // namespace morv::forms
