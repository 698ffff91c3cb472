/*
 * Tests the cp1250 conversions: whole-array decode and encode, per-character toUnicode and
 * fromUnicode, decodesTo comparing stored bytes with a text, canEncode, and encodeInto writing
 * into a reused buffer. The tests check the functions against each other. The full-byte round trip
 * ties decode to encode, and the long mixed test builds its expected bytes from fromUnicode, with
 * '?' where a character has no byte.
 */
#include "platform/cp1250.h"

#include <gtest/gtest.h>

using namespace morv;

TEST(Cp1250, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = cp1250::decode(all);
    // Decode gives one character per byte, so 256 bytes give 256 characters. Encode must then
    // restore every byte, so even undefined bytes need distinct characters.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(cp1250::encode(text), all);
}

TEST(Cp1250, PolishLettersAndUndefinedBytes) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    // clang-format off
    const Case cases[] = {
        {0xA5, u'Ą'}, {0xB9, u'ą'}, {0xC6, u'Ć'}, {0xE6, u'ć'}, {0xCA, u'Ę'}, {0xEA, u'ę'},
        {0xA3, u'Ł'}, {0xB3, u'ł'}, {0xD1, u'Ń'}, {0xF1, u'ń'}, {0xD3, u'Ó'}, {0xF3, u'ó'},
        {0x8C, u'Ś'}, {0x9C, u'ś'}, {0x8F, u'Ź'}, {0x9F, u'ź'}, {0xAF, u'Ż'}, {0xBF, u'ż'},
        {0x80, u'€'}, {0x84, u'„'}, {0x94, u'”'},
        // The code page leaves these undefined; they map to the C1 control of the same value.
        {0x81, 0x81}, {0x83, 0x83}, {0x88, 0x88}, {0x90, 0x90}, {0x98, 0x98},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(cp1250::toUnicode(c.byte), c.unicode) << int(c.byte);
        unsigned char back = 0;
        // fromUnicode reports success by its return value and hands the byte back through its out
        // parameter.
        EXPECT_TRUE(cp1250::fromUnicode(c.unicode, back));
        EXPECT_EQ(back, c.byte);
    }
}

TEST(Cp1250, BytesAreComparedWithATextAsTheyDecode) {
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString decoded = cp1250::decode(&byte, 1);
        EXPECT_TRUE(cp1250::decodesTo(&byte, 1, decoded)) << b;
        // Flipping the lowest bit gives a different character of the same length, so decodesTo
        // must compare values, not only lengths.
        EXPECT_FALSE(cp1250::decodesTo(&byte, 1, QString(QChar(decoded[0].unicode() ^ 1)))) << b;
    }
    const QByteArray stored = cp1250::encode(QStringLiteral("Zażółć"));
    struct Case {
        const char16_t* text;
        bool same;
    };
    const Case cases[] = {{u"Zażółć", true},   {u"Zazółć", false}, {u"Zażół", false},
                          {u"Zażółćx", false}, {u"zażółć", false}, {u"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(cp1250::decodesTo(stored.constData(), stored.size(), QStringView(c.text)), c.same)
            << QString::fromUtf16(c.text).toStdString();
    // Empty bytes and an empty view count as equal, unlike the empty text against the stored bytes
    // above.
    EXPECT_TRUE(cp1250::decodesTo("", 0, QStringView()));
}

TEST(Cp1250, CharactersOutsideTheCodePageAreRecognised) {
    EXPECT_TRUE(cp1250::canEncode(QStringLiteral("Zażółć gęślą jaźń")));
    EXPECT_FALSE(cp1250::canEncode(QStringLiteral("Ñandú"))); // Ñ is not in the code page
    EXPECT_FALSE(cp1250::canEncode(QString::fromUtf8("日本")));
    EXPECT_EQ(cp1250::encode(QStringLiteral("a\u65E5b")), QByteArray("a?b"));
}

TEST(Cp1250, LongMixedTextsEncodeCharByChar) {
    // Runs of ASCII are copied in blocks; every length and mix must give the per-character result.
    const QString pieces[] = {QStringLiteral("abcdefgh"), QStringLiteral("Żółć"),
                              QStringLiteral("x"),        QString(QChar(0)),
                              QString(QChar(0xFF80)),     QStringLiteral("\u65E5"),
                              QStringLiteral("1234567")};
    QString text;
    QByteArray reused = "leftover bytes that must go";
    for (int round = 0; round < 60; ++round) {
        // (round * 5) % 7 steps through all seven pieces in a mixed order: rounds 0 to 6 pick 0,
        // 5, 3, 1, 6, 4, 2. This way ASCII runs of many lengths meet Polish letters, NUL and
        // unencodable characters.
        text += pieces[(round * 5) % 7];
        QByteArray expected;
        for (QChar c : text) {
            // Starting from '?' keeps that byte when fromUnicode fails, matching what encode
            // writes for such characters.
            unsigned char b = '?';
            cp1250::fromUnicode(c.unicode(), b);
            expected.append(char(b));
        }
        EXPECT_EQ(cp1250::encode(text), expected) << round;
        // The buffer starts with 27 unrelated bytes, more than the early texts encode to.
        // encodeInto must therefore replace its contents, not append to them or keep a tail.
        cp1250::encodeInto(text, reused);
        EXPECT_EQ(reused, expected) << round;
    }
}
