/*
 * Builds sort keys for student names and the display order of a student list. Each name is folded
 * to capitals without diacritics and encoded as Windows-1250 bytes, and a stable sort of indexes
 * by those keys gives the order.
 */
#include "app/student_order.h"

#include "platform/cp1250.h"

#include <algorithm>
#include <array>
#include <utility>

namespace morv {
namespace {

// Nine Polish letters, each in lower and upper case, map to the plain capital.
constexpr std::array<std::pair<char16_t, char16_t>, 18> kPlainCapitals = {{
    {u'ą', u'A'},
    {u'Ą', u'A'},
    {u'ć', u'C'},
    {u'Ć', u'C'},
    {u'ę', u'E'},
    {u'Ę', u'E'},
    {u'ł', u'L'},
    {u'Ł', u'L'},
    {u'ń', u'N'},
    {u'Ń', u'N'},
    {u'ś', u'S'},
    {u'Ś', u'S'},
    {u'ó', u'O'},
    {u'Ó', u'O'},
    {u'ż', u'Z'},
    {u'Ż', u'Z'},
    {u'ź', u'Z'},
    {u'Ź', u'Z'},
}};

// ASCII lowercase shifts by the distance from a to A, so k becomes K; other characters are looked
// up linearly in the table, and anything not found is kept.
char16_t keyChar(char16_t ch) {
    if (ch >= u'a' && ch <= u'z')
        return static_cast<char16_t>(ch - u'a' + u'A');
    for (const auto& [from, to] : kPlainCapitals)
        if (ch == from)
            return to;
    return ch;
}

} // namespace

QByteArray studentSortKey(const QString& name) {
    QString key = name;
    for (QChar& ch : key)
        ch = QChar(keyChar(ch.unicode()));
    // "Łukasz" becomes "LUKASZ" before encoding.
    return cp1250::encode(key);
}

QList<qsizetype> sortedStudentOrder(const StudentList& students) {
    QList<QByteArray> keys;
    keys.reserve(students.size());
    for (const StudentListEntry& s : students)
        keys.append(studentSortKey(s.name));
    // Starts as the identity order 0, 1, 2, …, which the sort then permutes.
    QList<qsizetype> order(students.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    // Only strictly greater keys move, so equal keys keep the file's order; QByteArray
    // compares unsigned bytes and a prefix sorts first.
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    return order;
}

} // namespace morv
