/*
 * Converts between Windows-1250 bytes and UTF-16 text. Bytes below 0x80 map to the same code
 * point, and the upper half goes through the 128-entry kHigh table. The reverse direction uses a
 * 65536-entry table built from kHigh on first use, where 0 means no byte. decode and decodesTo
 * read kHigh directly for each byte; encodeInto copies ASCII runs eight at a time and falls back
 * to a lookup per character.
 */
#include "platform/cp1250.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morv::cp1250 {
namespace {

// Upper half of the code page, 0x80..0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// Unicode -> byte for the upper half, built once: 0 marks a character without a byte.
const std::array<unsigned char, 0x10000>& reverseTable() {
    // A function-local static, so the 64 KiB table is built once, on the first call, and that
    // initialization is thread-safe under C++ rules.
    static const std::array<unsigned char, 0x10000> table = [] {
        std::array<unsigned char, 0x10000> t{};
        for (std::size_t i = 0; i < kHigh.size(); ++i)
            t[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
        return t;
    }();
    return table;
}

} // namespace

char16_t toUnicode(unsigned char byte) {
    return byte < 0x80 ? char16_t(byte) : kHigh[byte - 0x80];
}

bool fromUnicode(char16_t ch, unsigned char& byte) {
    if (ch < 0x80) {
        byte = static_cast<unsigned char>(ch);
        return true;
    }
    // Any char16_t indexes within the 0x10000 entries. An entry of 0 cannot be a real byte,
    // because every upper-half byte is at least 0x80.
    const unsigned char b = reverseTable()[ch];
    if (b == 0)
        return false;
    byte = b;
    return true;
}

QString decode(const char* data, qsizetype length) {
    // One output character per input byte, so the length is fixed in advance and the loop writes
    // every slot.
    QString out(length, Qt::Uninitialized);
    QChar* dst = out.data();
    // The table is looked up here, not through toUnicode(): a call per byte was a good part of
    // reading a student.
    for (qsizetype i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        dst[i] = QChar(byte < 0x80 ? char16_t(byte) : kHigh[byte - 0x80]);
    }
    return out;
}

bool decodesTo(const char* data, qsizetype length, QStringView text) {
    // Each byte decodes to exactly one UTF-16 unit, so a length mismatch alone proves the texts
    // differ.
    if (text.size() != length)
        return false;
    const QChar* chars = text.data();
    for (qsizetype i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (chars[i].unicode() != (byte < 0x80 ? char16_t(byte) : kHigh[byte - 0x80]))
            return false;
    }
    return true;
}

QString decode(const QByteArray& bytes) {
    return decode(bytes.constData(), bytes.size());
}

void encodeInto(const QString& text, QByteArray& out) {
    const qsizetype n = text.size();
    // Exactly one byte per character; whatever out held before is overwritten.
    out.resize(n);
    char* dst = out.data();
    const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
    const auto& table = reverseTable();
    const auto one = [&](qsizetype i) {
        const char16_t ch = src[i];
        const unsigned char b = ch < 0x80 ? static_cast<unsigned char>(ch) : table[ch];
        // A zero entry means the character has no byte, so it becomes '?'; only a real NUL
        // character keeps the byte 0.
        dst[i] = static_cast<char>(b != 0 || ch == 0 ? b : '?');
    };
    // Stored texts are mostly ASCII: runs of eight ASCII characters are copied at once.
    constexpr qsizetype kRun = 8;
    qsizetype i = 0;
    for (; i + kRun <= n; i += kRun) {
#if defined(__SSE2__)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Masking each 16-bit lane with 0xFF80 leaves zero only for values below 0x80, so the
        // movemask of the equality test is 0xFFFF exactly when all eight lanes pass.
        const __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
            // With every lane below 0x80, the saturating pack to bytes is exact, and the low 8
            // bytes of the result are the eight output bytes.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(v, v));
            continue;
        }
#else
        char16_t any = 0;
        for (qsizetype k = 0; k < kRun; ++k)
            any |= src[i + k];
        // The OR of the eight units is below 0x80 only if each of them is.
        if (any < 0x80) {
            for (qsizetype k = 0; k < kRun; ++k)
                dst[i + k] = static_cast<char>(src[i + k]);
            continue;
        }
#endif
        // A run with even one character at or above 0x80 has all eight of its characters encoded
        // one at a time.
        for (qsizetype k = 0; k < kRun; ++k)
            one(i + k);
    }
    // The last n % 8 characters: a 19-character text, for example, copies two runs of eight and
    // then encodes 3 here.
    for (; i < n; ++i)
        one(i);
}

QByteArray encode(const QString& text) {
    QByteArray out;
    encodeInto(text, out);
    return out;
}

bool canEncode(QChar ch) {
    unsigned char b;
    return fromUnicode(ch.unicode(), b);
}

// False at the first character without a byte; an empty text counts as encodable.
bool canEncode(const QString& text) {
    for (QChar ch : text)
        if (!canEncode(ch))
            return false;
    return true;
}

} // namespace morv::cp1250
