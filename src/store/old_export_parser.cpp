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

// Strict UTF-8 check of a text fed in pieces: the text is UTF-8 when every byte above 0x7F
// belongs to a well-formed sequence and there is at least one. A real Windows-1250 export with
// Polish letters is practically never valid UTF-8 as well.
class Utf8Check {
public:
    void feed(const char* data, qsizetype size) {
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        for (qsizetype i = 0; i < size && m_valid; ++i) {
            const unsigned char c = p[i];
            if (m_pending > 0) {
                m_valid = (c & 0xC0) == 0x80;
                --m_pending;
                continue;
            }
            if (c < 0x80)
                continue;
            if (c >= 0xC2 && c <= 0xDF)
                m_pending = 1;
            else if (c >= 0xE0 && c <= 0xEF)
                m_pending = 2;
            else if (c >= 0xF0 && c <= 0xF4)
                m_pending = 3;
            else
                m_valid = false;
            m_multiByte = true;
        }
    }
    // Once false, no further byte can make the text UTF-8.
    bool stillPossible() const { return m_valid; }
    bool isUtf8() const { return m_valid && m_pending == 0 && m_multiByte; }

private:
    bool m_valid = true;
    bool m_multiByte = false;
    int m_pending = 0;
};

bool allowedControl(unsigned char c) {
    return c == '\t' || c == '\r';
}

const QString kUtf8Fault =
    QStringLiteral("Plik jest zapisany w kodowaniu UTF-8, a nie Windows-1250.");

QString tooLargeFault() {
    return QStringLiteral("Plik jest za duży (ponad %1 MB).")
        .arg(kMaxOldExportBytes / (1024 * 1024));
}

// The lines of the text, read in pieces and decoded one at a time as the parser asks for
// them, so that only a piece of the file and the student being read are ever held. A line
// that breaks the format's rules ends the text with a fault.
class LineReader {
public:
    LineReader(const ByteReader& read, bool checkEncoding)
        : m_read(read), m_checkEncoding(checkEncoding) {}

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

    // Reads the rest of the text for the encoding check; whether the whole text is UTF-8.
    bool restIsUtf8() {
        if (!m_checkEncoding || m_readFailed)
            return false;
        while (m_utf8.stillPossible() && !m_eof) {
            m_begin = m_scan = m_end = 0;
            if (!fill())
                break;
        }
        return m_eof && m_utf8.isUtf8();
    }

private:
    static constexpr qsizetype kPiece = qsizetype(1) << 20;

    // Appends the next piece of the file to the buffer; false at the end of the text or when
    // reading failed. The text ends at a Ctrl-Z as at the end of the file.
    bool fill() {
        if (m_eof || m_readFailed)
            return false;
        if (m_begin > 0) {
            std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, size_t(m_end - m_begin));
            m_end -= m_begin;
            m_scan -= m_begin;
            m_begin = 0;
        }
        if (m_buffer.size() < m_end + kPiece)
            m_buffer.resize(m_end + kPiece);
        const qint64 n = m_read(m_buffer.data() + m_end, kPiece);
        if (n < 0) {
            m_readFailed = true;
            m_error = QStringLiteral("Błąd odczytu pliku.");
            return false;
        }
        m_total += n;
        if (m_total > kMaxOldExportBytes) {
            m_readFailed = true;
            m_error = tooLargeFault();
            return false;
        }
        qsizetype got = qsizetype(n);
        if (n == 0)
            m_eof = true;
        else if (const auto* eot = static_cast<const char*>(
                     std::memchr(m_buffer.constData() + m_end, kEndOfText, size_t(n)))) {
            got = eot - (m_buffer.constData() + m_end);
            m_eof = true;
        }
        if (m_checkEncoding)
            m_utf8.feed(m_buffer.constData() + m_end, got);
        m_end += got;
        return got > 0;
    }

    bool readLine() {
        if (!m_error.isEmpty())
            return false;
        const char* lf = nullptr;
        for (;;) {
            lf = static_cast<const char*>(
                std::memchr(m_buffer.constData() + m_scan, '\n', size_t(m_end - m_scan)));
            if (lf)
                break;
            m_scan = m_end;
            // Without a line feed this far the line is too long even if a CR ended it.
            if (m_end - m_begin > kMaxOldExportLine + 1)
                break;
            if (!fill()) {
                if (m_readFailed)
                    return false;
                if (m_eof)
                    break;
            }
        }
        if (!lf && m_begin >= m_end)
            return false;
        ++m_lineNo;
        const char* data = m_buffer.constData();
        const qsizetype end = lf ? lf - data : m_end;
        qsizetype stop = end;
        if (lf && stop > m_begin && data[stop - 1] == '\r')
            --stop;
        if (stop - m_begin > kMaxOldExportLine) {
            m_error = QStringLiteral("Wiersz %1 jest za długi (ponad %2 znaków).")
                          .arg(m_lineNo)
                          .arg(kMaxOldExportLine);
            return false;
        }
        for (qsizetype i = m_begin; i < stop; ++i) {
            const auto c = static_cast<unsigned char>(data[i]);
            if (c < 0x20 && !allowedControl(c)) {
                m_error = QStringLiteral("Wiersz %1 zawiera niedozwolony znak (kod %2).")
                              .arg(m_lineNo)
                              .arg(int(c));
                return false;
            }
        }
        m_peeked = cp1250::decode(data + m_begin, stop - m_begin);
        m_hasPeeked = true;
        m_begin = m_scan = lf ? end + 1 : m_end;
        return true;
    }

    const ByteReader& m_read;
    const bool m_checkEncoding;
    QByteArray m_buffer;
    qsizetype m_begin = 0; // start of the unread text in the buffer
    qsizetype m_scan = 0;  // where the search for the next line feed goes on
    qsizetype m_end = 0;   // end of the text read so far
    qint64 m_total = 0;
    bool m_eof = false;
    bool m_readFailed = false;
    int m_lineNo = 0;
    QString m_peeked;
    bool m_hasPeeked = false;
    QString m_error;
    Utf8Check m_utf8;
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

QString readOldExport(const ByteReader& read,
                      const std::function<bool(OldExportStudent&)>& onStudent, bool checkEncoding) {
    LineReader lines(read, checkEncoding);
    const QString fault = Parser(lines).run(onStudent);
    // The encoding explains every other fault of such a file, so it is named first.
    if (lines.restIsUtf8())
        return kUtf8Fault;
    return fault;
}

QString readOldExport(const QByteArray& bytes,
                      const std::function<bool(OldExportStudent&)>& onStudent) {
    if (bytes.size() > kMaxOldExportBytes)
        return tooLargeFault();
    const qsizetype eot = bytes.indexOf(kEndOfText);
    Utf8Check utf8;
    utf8.feed(bytes.constData(), eot >= 0 ? eot : bytes.size());
    if (utf8.isUtf8())
        return kUtf8Fault;
    qsizetype pos = 0;
    const ByteReader read = [&](char* buffer, qint64 max) {
        const qint64 n = qMin<qint64>(max, bytes.size() - pos);
        std::memcpy(buffer, bytes.constData() + pos, size_t(n));
        pos += n;
        return n;
    };
    return readOldExport(read, onStudent, false);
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
