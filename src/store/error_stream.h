#pragma once
// The text stream into which data-store routines write the detail of a failure. The main
// window owns one; a worker thread owns its own.
#include <QString>

namespace morv {

class ErrorStream {
public:
    void clear() { m_text.clear(); }
    ErrorStream& operator<<(const QString& text) {
        m_text += text;
        return *this;
    }
    ErrorStream& operator<<(const char* text) {
        m_text += QString::fromUtf8(text);
        return *this;
    }
    ErrorStream& operator<<(int number) {
        m_text += QString::number(number);
        return *this;
    }
    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    QString m_text;
};

// The data-store failure convention: empty the stream, write the text, log it under logName.
void failLogged(ErrorStream& es, const QString& text, const QString& logName);
// The same without a log entry (for the routines whose failures are not logged).
void failQuiet(ErrorStream& es, const QString& text);

} // namespace morv
