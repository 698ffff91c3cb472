#include "store/old_export_parser.h"

#include "platform/cp1250.h"

#include <QByteArrayView>
#include <cstring>

namespace morv {
namespace {

// The markers are ASCII, which Windows-1250 keeps byte for byte, so they are looked for in
// the bytes of a line; only the names, ids and values that are stored are decoded.
constexpr QByteArrayView kStudentHeader("<DANE SWIADECTW DLA:");
constexpr QByteArrayView kIdentityStart("<DANE UCZNIA MORVALDIN>");
constexpr QByteArrayView kIdentityEnd("</DANE UCZNIA MORVALDIN>");
constexpr QByteArrayView kStudentEnd("</KONIEC DANYCH SWIADECTW>");
constexpr QByteArrayView kPeselControl("NrPesel_DATA_EDIT");
constexpr QByteArrayView kMemoMark("_DATA_MEMO");
const QString kIdentitySection = QStringLiteral("DANE UCZNIA");
constexpr char kEndOfText = 26;

struct Entry {
    QByteArray name;
    QByteArray value; // Windows-1250, as in the file
};

// Whether the line holds the marker. Every marker starts with "<", which a line holds once or
// twice, so looking for that character first is much quicker than a general search.
bool has(QByteArrayView line, QByteArrayView marker) {
    if (line.size() < marker.size())
        return false;
    const char* p = line.data();
    const char* const end = p + line.size() - marker.size() + 1;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, marker[0], size_t(end - p)));
        if (!p)
            return false;
        if (std::memcmp(p, marker.data(), size_t(marker.size())) == 0)
            return true;
        ++p;
    }
    return false;
}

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

// The lines of the text, read in pieces and handed out one at a time, as bytes, as the parser
// asks for them, so that only a piece of the file and the student being read are ever held. A
// line that breaks the format's rules ends the text with a fault.
class LineReader {
public:
    LineReader(const ByteReader& read, bool checkEncoding)
        : m_read(read), m_checkEncoding(checkEncoding) {}

    // The next line without taking it; false at the end of the text or at a fault. A line's
    // bytes stay valid until the line after it is read.
    bool peek(QByteArrayView& line) {
        if (!m_hasPeeked && !readLine())
            return false;
        line = m_peeked;
        return true;
    }
    bool next(QByteArrayView& line) {
        if (!m_hasPeeked && !readLine())
            return false;
        line = m_peeked;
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
        m_peeked = QByteArrayView(data + m_begin, stop - m_begin);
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
    QByteArrayView m_peeked;
    bool m_hasPeeked = false;
    QString m_error;
    Utf8Check m_utf8;
};

// The text between the first "<" and the first ">" after it; without "<" the text before
// the first ">"; without that ">" the rest of the line.
QByteArrayView tagName(QByteArrayView line) {
    const qsizetype lt = line.indexOf('<');
    if (lt >= 0) {
        const qsizetype gt = line.indexOf('>', lt + 1);
        return gt >= 0 ? line.sliced(lt + 1, gt - lt - 1) : line.sliced(lt + 1);
    }
    const qsizetype gt = line.indexOf('>');
    return gt >= 0 ? line.first(gt) : line;
}

QString decoded(QByteArrayView bytes) {
    return cp1250::decode(bytes.data(), bytes.size());
}

bool isMemo(QByteArrayView name) {
    return has(name, kMemoMark);
}

class Parser {
public:
    // OldExportKeep::None only checks the text: the students handed over hold no rows.
    Parser(LineReader& lines, OldExportKeep keep)
        : m_lines(lines), m_keepRows(keep != OldExportKeep::None),
          m_bytes(keep == OldExportKeep::Bytes) {}

    // Hands each student to onStudent as soon as it is read; the fault, or "" at the end.
    QString run(const std::function<bool(OldExportStudent&)>& onStudent) {
        QByteArrayView line;
        while (m_lines.next(line)) {
            if (!has(line, kStudentHeader))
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
                    .arg(QLatin1StringView(kStudentEnd.data(), kStudentEnd.size()));
            }
            if (!onStudent(student))
                return {};
        }
        return m_lines.error();
    }

private:
    // The next line of this student; false at the end of the text, at a fault or at the next
    // student's header, all of which mean the student's data was cut off.
    bool next(QByteArrayView& line) {
        QByteArrayView ahead;
        if (!m_lines.peek(ahead) || has(ahead, kStudentHeader))
            return false;
        return m_lines.next(line);
    }

    // Counts an entry of the student; false once there are more than any real student has.
    bool countRow() { return ++m_rows <= kMaxOldExportStudentRows; }

    // An entry line: the name as in tagName, the value everything after the first ">".
    static Entry entryOf(QByteArrayView line) {
        return Entry{tagName(line).toByteArray(), line.sliced(line.indexOf('>') + 1).toByteArray()};
    }

    bool readStudent(OldExportStudent& student) {
        QByteArrayView line;
        QList<Entry> identity;
        bool inBlock = false;
        for (;;) {
            if (!next(line))
                return false;
            if (has(line, kIdentityStart)) {
                inBlock = true;
                break;
            }
            if (has(line, kIdentityEnd))
                break;
        }
        while (inBlock) {
            if (!next(line))
                return false;
            if (has(line, kIdentityEnd))
                break;
            if (line.contains('>')) {
                if (!countRow())
                    return false;
                if (m_keepRows)
                    identity.append(entryOf(line));
            }
        }
        QString pesel;
        for (const Entry& e : identity)
            if (has(e.name, kPeselControl))
                pesel = decoded(e.value);
        student.tableName = QStringLiteral("PESEL") + pesel;
        if (m_bytes) {
            student.identityBytes = joinMemoRunBytes(identity);
            return readBlocks(student.blocks, &student.blocksBytes);
        }
        student.identity = joinMemoRuns(identity);
        return readBlocks(student.blocks, nullptr);
    }

    static CertDataList joinMemoRuns(const QList<Entry>& entries) {
        CertDataList rows;
        for (qsizetype i = 0; i < entries.size();) {
            const Entry& e = entries[i];
            if (!isMemo(e.name)) {
                rows.append(CertDataRecord{kIdentitySection, decoded(e.name),
                                           cutTo(decoded(e.value), CertDataRecord::kMaxValue)});
                ++i;
                continue;
            }
            // A memo run is written whole: its lines together make the memo's text.
            QString value = decoded(e.value);
            qsizetype j = i + 1;
            for (; j < entries.size() && entries[j].name == e.name; ++j)
                value += QLatin1Char('\n') + decoded(entries[j].value);
            rows.append(CertDataRecord{kIdentitySection, decoded(e.name), value});
            i = j;
        }
        return rows;
    }

    // The same rows as bytes: one byte is one character, so a cut to kMaxValue characters is
    // a cut to as many bytes.
    static OldExportRows joinMemoRunBytes(const QList<Entry>& entries) {
        const QByteArray section = QByteArrayLiteral("DANE UCZNIA");
        OldExportRows rows;
        for (qsizetype i = 0; i < entries.size();) {
            const Entry& e = entries[i];
            if (!isMemo(e.name)) {
                rows.append(OldExportRow{section, e.name, e.value.left(CertDataRecord::kMaxValue)});
                ++i;
                continue;
            }
            QByteArray value = e.value;
            qsizetype j = i + 1;
            for (; j < entries.size() && entries[j].name == e.name; ++j)
                value += '\n' + entries[j].value;
            rows.append(OldExportRow{section, e.name, value});
            i = j;
        }
        return rows;
    }

    // Into rows, or into bytes when given.
    bool readBlocks(CertDataList& rows, OldExportRows* bytes) {
        QByteArrayView line;
        QByteArray lastMemo;
        int memoLine = 0;
        for (;;) {
            if (!next(line))
                return false;
            if (has(line, kStudentEnd))
                return true;
            // Kept apart from the buffer: the lines that follow may move it.
            const QByteArray idBytes = tagName(line).toByteArray();
            const QString id = m_keepRows && !bytes ? decoded(idBytes) : QString();
            const QByteArray closing = "</" + idBytes + '>';
            for (;;) {
                if (!next(line))
                    return false;
                if (has(line, closing))
                    break;
                if (!line.contains('>'))
                    continue;
                if (!countRow())
                    return false;
                if (!m_keepRows)
                    continue;
                const QByteArrayView name = tagName(line);
                if (bytes) {
                    QByteArray stored = name.toByteArray();
                    if (isMemo(name)) {
                        memoLine = name == lastMemo ? memoLine + 1 : 1;
                        lastMemo = stored;
                        stored += QByteArray::number(memoLine).rightJustified(2, '0');
                    }
                    bytes->append(
                        OldExportRow{idBytes, stored,
                                     line.sliced(line.indexOf('>') + 1)
                                         .first(qMin<qsizetype>(line.size() - line.indexOf('>') - 1,
                                                                CertDataRecord::kMaxValue))
                                         .toByteArray()});
                    continue;
                }
                QString stored = decoded(name);
                if (isMemo(name)) {
                    memoLine = name == lastMemo ? memoLine + 1 : 1;
                    lastMemo = name.toByteArray();
                    stored += QString::asprintf("%02d", memoLine);
                }
                rows.append(CertDataRecord{
                    id, stored,
                    cutTo(decoded(line.sliced(line.indexOf('>') + 1)), CertDataRecord::kMaxValue)});
            }
        }
    }

    LineReader& m_lines;
    const bool m_keepRows;
    const bool m_bytes;
    qsizetype m_rows = 0;
};

} // namespace

QString readOldExport(const ByteReader& read,
                      const std::function<bool(OldExportStudent&)>& onStudent, bool checkEncoding,
                      OldExportKeep keep) {
    LineReader lines(read, checkEncoding);
    const QString fault = Parser(lines, keep).run(onStudent);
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
    return readOldExport(read, onStudent, false, OldExportKeep::Text);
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
