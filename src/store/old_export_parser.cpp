#include "store/old_export_parser.h"

#include "platform/cp1250.h"

#include <QByteArrayView>
#include <cstring>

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
bool looksLikeUtf8(QByteArrayView bytes) {
    bool multiByte = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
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

// The lines of the text, decoded one at a time as the parser asks for them, so that only the
// file's bytes and the student being read are ever held. A line that breaks the format's rules
// ends the text with a fault.
class LineReader {
public:
    explicit LineReader(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {
        const qsizetype eot = bytes.indexOf(kEndOfText);
        if (eot >= 0)
            m_size = eot;
        if (looksLikeUtf8(QByteArrayView(m_data, m_size)))
            m_error = QStringLiteral("Plik jest zapisany w kodowaniu UTF-8, a nie Windows-1250.");
    }

    // The next line without taking it; false at the end of the text or at a fault.
    bool peek(const QString*& line) {
        if (!m_hasPeeked && !readLine())
            return false;
        line = &m_peeked;
        return true;
    }
    bool next(QString& line) {
        if (!m_hasPeeked && !readLine())
            return false;
        line = std::move(m_peeked);
        m_hasPeeked = false;
        return true;
    }
    int lineNumber() const { return m_lineNo; } // of the line last read
    const QString& error() const { return m_error; }

private:
    bool readLine() {
        if (!m_error.isEmpty() || m_pos >= m_size)
            return false;
        ++m_lineNo;
        const char* begin = m_data + m_pos;
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', size_t(m_size - m_pos)));
        const qsizetype end = lf ? lf - m_data : m_size;
        qsizetype stop = end;
        if (lf && stop > m_pos && m_data[stop - 1] == '\r')
            --stop;
        if (stop - m_pos > kMaxOldExportLine) {
            m_error = QStringLiteral("Wiersz %1 jest za długi (ponad %2 znaków).")
                          .arg(m_lineNo)
                          .arg(kMaxOldExportLine);
            return false;
        }
        for (qsizetype i = m_pos; i < stop; ++i) {
            const auto c = static_cast<unsigned char>(m_data[i]);
            if (c < 0x20 && !allowedControl(c)) {
                m_error = QStringLiteral("Wiersz %1 zawiera niedozwolony znak (kod %2).")
                              .arg(m_lineNo)
                              .arg(int(c));
                return false;
            }
        }
        m_peeked = cp1250::decode(begin, stop - m_pos);
        m_hasPeeked = true;
        m_pos = end + 1;
        return true;
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    int m_lineNo = 0;
    QString m_peeked;
    bool m_hasPeeked = false;
    QString m_error;
};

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
    explicit Parser(LineReader& lines) : m_lines(lines) {}

    // Hands each student to onStudent as soon as it is read; the fault, or "" at the end.
    QString run(const std::function<bool(OldExportStudent&)>& onStudent) {
        QString line;
        while (m_lines.next(line)) {
            if (!line.contains(kStudentHeader))
                continue;
            OldExportStudent student;
            student.headerLine = m_lines.lineNumber();
            m_rows = 0;
            if (!readStudent(student)) {
                if (!m_lines.error().isEmpty())
                    return m_lines.error();
                if (m_rows > kMaxOldExportStudentRows)
                    return QStringLiteral("Dane ucznia rozpoczęte w wierszu %1 mają więcej niż "
                                          "%2 wpisów.")
                        .arg(student.headerLine)
                        .arg(kMaxOldExportStudentRows);
                return QStringLiteral("Dane ucznia rozpoczęte w wierszu %1 nie są zakończone "
                                      "wierszem %2.")
                    .arg(student.headerLine)
                    .arg(kStudentEnd);
            }
            if (!onStudent(student))
                return {};
        }
        return m_lines.error();
    }

private:
    // The next line of this student; false at the end of the text, at a fault or at the next
    // student's header, all of which mean the student's data was cut off.
    bool next(QString& line) {
        const QString* ahead = nullptr;
        if (!m_lines.peek(ahead) || ahead->contains(kStudentHeader))
            return false;
        return m_lines.next(line);
    }

    // Counts an entry of the student; false once there are more than any real student has.
    bool countRow() { return ++m_rows <= kMaxOldExportStudentRows; }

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
            if (line.contains(QLatin1Char('>'))) {
                if (!countRow())
                    return false;
                identity.append(entryOf(line));
            }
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
                if (!countRow())
                    return false;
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

    LineReader& m_lines;
    qsizetype m_rows = 0;
};

} // namespace

QString readOldExport(const QByteArray& bytes,
                      const std::function<bool(OldExportStudent&)>& onStudent) {
    if (bytes.size() > kMaxOldExportBytes)
        return QStringLiteral("Plik jest za duży (ponad %1 MB).")
            .arg(kMaxOldExportBytes / (1024 * 1024));
    LineReader lines(bytes);
    return Parser(lines).run(onStudent);
}

OldExportParse parseOldExport(const QByteArray& bytes) {
    OldExportParse out;
    out.error = readOldExport(bytes, [&out](OldExportStudent& student) {
        out.students.append(std::move(student));
        return true;
    });
    if (!out.error.isEmpty())
        out.students.clear();
    return out;
}

} // namespace morv
