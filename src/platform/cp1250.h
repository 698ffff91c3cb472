#pragma once
// Windows-1250 codec. Every text stored in the program's SQLite files and in the old
// text export is Windows-1250 bytes; this is the only place that maps them to Unicode.
// The five bytes the code page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the
// C1 control of the same value, so every byte string round-trips unchanged.
#include <QByteArray>
#include <QString>

namespace morv::cp1250 {

// Byte -> Unicode code point (always defined).
char16_t toUnicode(unsigned char byte);
// Unicode -> byte; returns false when the character has no Windows-1250 byte.
bool fromUnicode(char16_t ch, unsigned char& byte);

QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype length);
// Whether the bytes decode to exactly text (nothing is allocated).
bool decodesTo(const char* data, qsizetype length, QStringView text);
// Characters without a byte become '?' (callers that must not lose text check canEncode first).
QByteArray encode(const QString& text);
// The same into out, reusing its storage (for loops that encode many texts).
void encodeInto(const QString& text, QByteArray& out);
bool canEncode(QChar ch);
bool canEncode(const QString& text);

} // namespace morv::cp1250
