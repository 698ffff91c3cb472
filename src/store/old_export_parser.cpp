#include "store/old_export_parser.h"

#include "platform/cp1250.h"

namespace morv {
namespace {

const QString kStudentHeader = QStringLiteral("<DANE SWIADECTW DLA:");
const QString kIdentityStart = QStringLiteral("<DANE UCZNIA MORVALDIN>");
const QString kIdentityEnd = QStringLiteral("</DANE UCZNIA MORVALDIN>");
const QString kStudentEnd = QStringLiteral("</KONIEC DANYCH SWIADECTW>");
const QString kIdentitySection = QStringLiteral("DANE UCZNIA");
const QString kPeselControl = QStringLiteral("NrPesel_DATA_EDIT");
const QString kMemoMark = QStringLiteral("_DATA_MEMO");
constexpr char kEndOfText = 26;

struct Entry {
    QString name;
    QString value;
};

// Strict UTF-8 check of a text that holds at least one byte above 0x7F. A real Windows-1250
// export with Polish letters is practically never valid UTF-8 as well.
bool looksLikeUtf8(const QByteArray& bytes) {
    bool multiByte = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int extra = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        multiByte = true;
        i += extra + 1;
    }
    return multiByte;
}

bool allowedControl(unsigned char c) {
    return c == '\t' || c == '\r';
}

// Splits the text into decoded lines; on a fault sets error and returns false.
bool splitLines(const QByteArray& all, QList<QString>& lines, QString& error) {
    QByteArray text = all;
    const qsizetype eot = text.indexOf(kEndOfText);
    if (eot >= 0)
        text.truncate(eot);
    if (looksLikeUtf8(text)) {
        error = QStringLiteral("Plik jest zapisany w kodowaniu UTF-8, a nie Windows-1250.");
        return false;
    }
    qsizetype start = 0;
    int lineNo = 0;
    while (start < text.size()) {
        ++lineNo;
        qsizetype end = text.indexOf('\n', start);
        const bool hasLf = end >= 0;
        if (!hasLf)
            end = text.size();
        qsizetype stop = end;
        if (hasLf && stop > start && text[stop - 1] == '\r')
            --stop;
        if (stop - start > kMaxOldExportLine) {
            error = QStringLiteral("Wiersz %1 jest za długi (ponad %2 znaków).")
                        .arg(lineNo)
                        .arg(kMaxOldExportLine);
            return false;
        }
        for (qsizetype i = start; i < stop; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x20 && !allowedControl(c)) {
                error = QStringLiteral("Wiersz %1 zawiera niedozwolony znak (kod %2).")
                            .arg(lineNo)
                            .arg(int(c));
                return false;
            }
        }
        lines.append(cp1250::decode(text.constData() + start, stop - start));
        start = end + 1;
    }
    return true;
}

// The text between the first "<" and the first ">" after it; without "<" the text before
// the first ">"; without that ">" the rest of the line.
QString tagName(const QString& line) {
    const qsizetype lt = line.indexOf(QLatin1Char('<'));
    if (lt >= 0) {
        const qsizetype gt = line.indexOf(QLatin1Char('>'), lt + 1);
        return gt >= 0 ? line.mid(lt + 1, gt - lt - 1) : line.mid(lt + 1);
    }
    const qsizetype gt = line.indexOf(QLatin1Char('>'));
    return gt >= 0 ? line.left(gt) : line;
}

Entry entryOf(const QString& line) {
    return Entry{tagName(line), line.mid(line.indexOf(QLatin1Char('>')) + 1)};
}

bool isMemo(const QString& name) {
    return name.contains(kMemoMark);
}

class Parser {
public:
    explicit Parser(const QList<QString>& lines) : m_lines(lines) {}

    OldExportParse run() {
        OldExportParse out;
        while (m_pos < m_lines.size()) {
            if (!m_lines[m_pos++].contains(kStudentHeader))
                continue;
            OldExportStudent student;
            student.headerLine = int(m_pos);
            if (!readStudent(student)) {
                out.error = QStringLiteral("Dane ucznia rozpoczęte w wierszu %1 nie są zakończone "
                                           "wierszem %2.")
                                .arg(student.headerLine)
                                .arg(kStudentEnd);
                out.students.clear();
                return out;
            }
            out.students.append(std::move(student));
        }
        return out;
    }

private:
    // The next line of this student; false at the end of the text or at the next student's
    // header, both of which mean the student's data was cut off.
    bool next(QString& line) {
        if (m_pos >= m_lines.size() || m_lines[m_pos].contains(kStudentHeader))
            return false;
        line = m_lines[m_pos++];
        return true;
    }

    bool readStudent(OldExportStudent& student) {
        QString line;
        QList<Entry> identity;
        bool inBlock = false;
        for (;;) {
            if (!next(line))
                return false;
            if (line.contains(kIdentityStart)) {
                inBlock = true;
                break;
            }
            if (line.contains(kIdentityEnd))
                break;
        }
        while (inBlock) {
            if (!next(line))
                return false;
            if (line.contains(kIdentityEnd))
                break;
            if (line.contains(QLatin1Char('>')))
                identity.append(entryOf(line));
        }
        QString pesel;
        for (const Entry& e : identity)
            if (e.name.contains(kPeselControl))
                pesel = e.value;
        student.tableName = QStringLiteral("PESEL") + pesel;
        student.identity = joinMemoRuns(identity);
        return readBlocks(student.blocks);
    }

    static CertDataList joinMemoRuns(const QList<Entry>& entries) {
        CertDataList rows;
        for (qsizetype i = 0; i < entries.size();) {
            const Entry& e = entries[i];
            if (!isMemo(e.name)) {
                rows.append(CertDataRecord{kIdentitySection, e.name,
                                           cutTo(e.value, CertDataRecord::kMaxValue)});
                ++i;
                continue;
            }
            // A memo run is written whole: its lines together make the memo's text.
            QString value = e.value;
            qsizetype j = i + 1;
            for (; j < entries.size() && entries[j].name == e.name; ++j)
                value += QLatin1Char('\n') + entries[j].value;
            rows.append(CertDataRecord{kIdentitySection, e.name, value});
            i = j;
        }
        return rows;
    }

    bool readBlocks(CertDataList& rows) {
        QString line;
        QString lastMemo;
        int memoLine = 0;
        for (;;) {
            if (!next(line))
                return false;
            if (line.contains(kStudentEnd))
                return true;
            const QString id = tagName(line);
            const QString closing = QStringLiteral("</") + id + QLatin1Char('>');
            for (;;) {
                if (!next(line))
                    return false;
                if (line.contains(closing))
                    break;
                if (!line.contains(QLatin1Char('>')))
                    continue;
                const Entry e = entryOf(line);
                QString name = e.name;
                if (isMemo(name)) {
                    memoLine = name == lastMemo ? memoLine + 1 : 1;
                    lastMemo = name;
                    name += QString::asprintf("%02d", memoLine);
                }
                rows.append(CertDataRecord{id, name, cutTo(e.value, CertDataRecord::kMaxValue)});
            }
        }
    }

    const QList<QString>& m_lines;
    qsizetype m_pos = 0;
};

} // namespace

OldExportParse parseOldExport(const QByteArray& bytes) {
    OldExportParse out;
    if (bytes.size() > kMaxOldExportBytes) {
        out.error = QStringLiteral("Plik jest za duży (ponad %1 MB).")
                        .arg(kMaxOldExportBytes / (1024 * 1024));
        return out;
    }
    QList<QString> lines;
    if (!splitLines(bytes, lines, out.error))
        return out;
    return Parser(lines).run();
}

} // namespace morv
