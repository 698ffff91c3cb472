#include "store/working_copy.h"

#include "store/document_contents.h"
#include "store/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace morv {
namespace {

constexpr char kJournalMagic[] = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
constexpr qint64 kJournalMagicBytes = 8;
const QString kJournalSuffix = QStringLiteral("-journal");
const QString kEndMarkerSuffix = QStringLiteral(".end");

// The path with every link and "." or ".." resolved; a file that does not exist yet is named
// through its folder. Empty when not even the folder exists.
QString resolvedPath(const QString& path) {
    const QFileInfo info(path);
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
}

} // namespace

std::optional<JournalHeader> readJournalHeader(QByteArrayView head) {
    if (head.size() < kJournalHeaderBytes ||
        std::memcmp(head.data(), kJournalMagic, kJournalMagicBytes) != 0)
        return std::nullopt;
    JournalHeader header;
    header.pages = qFromBigEndian<quint32>(head.data() + 16);
    header.sector = qFromBigEndian<quint32>(head.data() + 20);
    header.pageSize = qFromBigEndian<quint32>(head.data() + 24);
    const auto powerOfTwo = [](qint64 v) { return (v & (v - 1)) == 0; };
    if (header.pageSize < 512 || header.pageSize > 65536 || !powerOfTwo(header.pageSize) ||
        header.sector < 32 || header.sector > 65536 || !powerOfTwo(header.sector))
        return std::nullopt;
    return header;
}

JournalEnd readJournalEnd(const QString& journal) {
    // The name's length, its checksum and the magic, in the journal's last 16 bytes.
    constexpr qint64 kTrailerBytes = 16;
    fileops::FileReader reader;
    if (const int rc = reader.open(journal, std::numeric_limits<qint64>::max()))
        return rc == ENOENT ? JournalEnd::None : JournalEnd::Unreadable;
    const qint64 size = reader.identity().size;
    if (size < kTrailerBytes)
        return JournalEnd::Plain;
    char tail[kTrailerBytes];
    if (::pread(reader.descriptor(), tail, kTrailerBytes, size - kTrailerBytes) != kTrailerBytes)
        return JournalEnd::Unreadable;
    const qint64 nameBytes = qFromBigEndian<quint32>(tail);
    if (std::memcmp(tail + 8, kJournalMagic, kJournalMagicBytes) != 0 || nameBytes == 0 ||
        nameBytes > size - kTrailerBytes)
        return JournalEnd::Plain;
    return JournalEnd::NamesSuperJournal;
}

const QStringList& companionSuffixes() {
    static const QStringList suffixes = {kJournalSuffix, QStringLiteral("-wal"),
                                         QStringLiteral("-shm")};
    return suffixes;
}

QString journalPathOf(const QString& database) {
    return database + kJournalSuffix;
}

QStringList companionsOf(const QString& database) {
    QStringList files;
    for (const QString& suffix : companionSuffixes())
        files << database + suffix;
    return files;
}

int removeDatabaseFiles(const QString& path) {
    if (int rc = fileops::removeFile(path))
        return rc;
    for (const QString& companion : companionsOf(path))
        if (int rc = fileops::removeFile(companion))
            return rc;
    return 0;
}

bool hasJournalOrLog(const QString& database) {
    return fileops::pathExists(database + companionSuffixes()[0]) ||
           fileops::pathExists(database + companionSuffixes()[1]);
}

namespace {

// SQLite's write-ahead log beside database, when it holds more than its header: changes that
// another program committed there and has not yet written into the file. The file alone is then
// not the document, and a new file put in its place would be paired with those changes.
JournalBeside logBeside(const QString& database) {
    constexpr qint64 kLogHeaderBytes = 32;
    JournalBeside log;
    log.log = true;
    log.path = database + companionSuffixes()[1];
    if (!fileops::pathExists(log.path))
        return log;
    fileops::FileReader reader;
    // Only its size is looked at, without waiting on a FIFO or following it anywhere.
    if (const int rc = reader.open(log.path, std::numeric_limits<qint64>::max())) {
        if (rc != ENOENT) {
            log.state = JournalBeside::State::Unreadable;
            log.error = rc;
        }
        return log;
    }
    if (reader.identity().size > kLogHeaderBytes)
        log.state = JournalBeside::State::Unfinished;
    return log;
}

// A document that another program left in WAL mode (with no change in its log: one with changes
// is refused) brings the mode along in its bytes, and SQLite would keep every student saved in
// a log beside the working copy, which no save copies. The copy is put into rollback-journal
// mode as SQLite itself does it once the log is empty: the versions for writing and reading, the
// header's bytes 18 and 19, go from 2 (WAL) to 1. 0 or the error code.
int leaveLogMode(const QString& copy) {
    constexpr qint64 kVersions = 18;
    QFile file(copy);
    if (!file.open(QIODevice::ReadWrite))
        return EIO;
    if (file.size() < kVersions + 2)
        return 0; // an empty document
    char versions[2] = {};
    if (!file.seek(kVersions) || file.read(versions, 2) != 2)
        return EIO;
    if (versions[0] != 2 && versions[1] != 2)
        return 0;
    const char rollback[2] = {1, 1};
    if (!file.seek(kVersions) || file.write(rollback, 2) != 2 || !file.flush())
        return EIO;
    return 0;
}

} // namespace

JournalBeside journalBeside(const QString& database) {
    JournalBeside journal;
    // SQLite keeps the journal beside the file a link points to.
    const QString file = QFileInfo(database).canonicalFilePath();
    const QString target = file.isEmpty() ? database : file;
    journal.path = journalPathOf(target);
    if (!fileops::pathExists(journal.path))
        return logBeside(target);
    fileops::FileReader reader;
    // Only the header is read, whatever the journal's size.
    if (const int rc = reader.open(journal.path, std::numeric_limits<qint64>::max())) {
        // Gone meanwhile, or a link to nothing: SQLite finds no journal either, and looks
        // at the log.
        if (rc == ENOENT)
            return logBeside(target);
        journal.state = JournalBeside::State::Unreadable;
        journal.error = rc;
        return journal;
    }
    char head[kJournalHeaderBytes];
    qint64 got = 0;
    while (got < kJournalHeaderBytes) {
        const qint64 n = reader.read(head + got, kJournalHeaderBytes - got);
        if (n < 0) {
            journal.state = JournalBeside::State::Unreadable;
            journal.error = reader.error();
            return journal;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (readJournalHeader(QByteArrayView(head, got))) {
        journal.state = JournalBeside::State::Unfinished;
        return journal;
    }
    return logBeside(target);
}

QString WorkingCopy::path(ErrorStream& es) {
    return strFunGetTmpFilePath(es);
}

bool WorkingCopy::isWorkingCopy(const QString& path, const QString& tmp) {
    const QString resolved = resolvedPath(path);
    return !resolved.isEmpty() && resolved == resolvedPath(tmp);
}

QString WorkingCopy::endMarkerOf(const QString& workingCopy) {
    return workingCopy.isEmpty() ? QString() : workingCopy + kEndMarkerSuffix;
}

bool WorkingCopy::endedProperly(const QString& workingCopy) {
    return !workingCopy.isEmpty() && fileops::fileExists(endMarkerOf(workingCopy));
}

void WorkingCopy::markEndedProperly() const {
    if (m_unbackedLeftover)
        return;
    ErrorStream es;
    const QString tmp = path(es);
    if (!tmp.isEmpty() && fileops::fileExists(tmp))
        fileops::writeFileAtomic(endMarkerOf(tmp), QByteArray());
}

void WorkingCopy::removeEndMarker(const QString& workingCopy) {
    if (!workingCopy.isEmpty())
        fileops::removeFile(endMarkerOf(workingCopy));
}

bool WorkingCopy::mayBeReplaced() {
    if (!m_unbackedLeftover)
        return true;
    ErrorStream es;
    const QString tmp = path(es);
    if (!tmp.isEmpty() && !fileops::pathExists(tmp)) {
        m_unbackedLeftover = false;
        return true;
    }
    return false;
}

int WorkingCopy::openFrom(const QString& path, const QString& tmp, fileops::FileIdentity* opened,
                          JournalBeside* journal) {
    // Another program's transaction in the file: what the file alone holds may be torn, and
    // what the journal holds is that program's to finish or undo. SQLite would play it back
    // at the first connection to a copy taken with it, and a journal may name a further file
    // that SQLite then opens and deletes: nothing beside the document is ever taken.
    const JournalBeside found = journalBeside(path);
    if (journal)
        *journal = found;
    if (found.blocks())
        return kJournalBeside;
    // A journal left beside the working copy would be played into the new copy.
    for (const QString& companion : companionsOf(tmp))
        if (fileops::pathExists(companion))
            return EEXIST;
    // The user's file stays on disk, so the open need not wait for the working copy to reach
    // the disk; but left in memory, the whole copy was written out by the first save of a
    // student, whose flush made that OK wait (more than a second for a large document). Its
    // write-back follows the copy on a thread of its own, each piece going to disk as soon as
    // it is copied, so that it ends soon after the open and is done by the time the user
    // presses OK. A file that is no database is refused before a byte of it is copied: a
    // large file picked by mistake would fill the per-user folder first.
    const int rc = fileops::copyDatabaseToScratch(
        path, tmp, opened, [&](int fd, const QString& copy) { m_writeBack.follow(fd, copy); });
    if (rc != 0) {
        m_writeBack.abandonFollowed();
        return rc;
    }
    m_writeBack.finishFollowed();
    if (const int mode = leaveLogMode(tmp))
        return mode;
    // A save killed while it copied left a hidden partial copy of the document beside it,
    // holding its students; the next save that ends removes such copies, and so does an open.
    fileops::removeStaleTemporaries(path);
    return 0;
}

void WorkingCopy::rememberOnDisk(const QString& path, const fileops::FileIdentity& identity) {
    m_onDisk = OnDisk{path, identity};
}

bool WorkingCopy::changedOnDisk(const QString& path) const {
    if (!m_onDisk || m_onDisk->path != path)
        return false;
    const std::optional<fileops::FileIdentity> now = fileops::fileIdentity(path);
    return now && *now != m_onDisk->identity;
}

bool WorkingCopy::isOwnFileUnchanged(const QString& path) const {
    if (!m_onDisk || m_onDisk->path != path)
        return false;
    const std::optional<fileops::FileIdentity> now = fileops::fileIdentity(path);
    return now && *now == m_onDisk->identity;
}

std::optional<WorkingCopy::SaveResult> WorkingCopy::refusal(const SaveRequest& request) const {
    SaveResult result;
    const QString& source = request.source;
    const QString& target = request.target;
    const bool document = request.from == From::Document;
    // A new document has no working copy until its first student; students shown without one
    // are a lost working copy, which no save copies from.
    const bool sourceStands = fileops::fileExists(source);
    if (source.isEmpty() || (document && !sourceStands && request.studentsShown)) {
        result.error = ENOENT;
        return result;
    }
    // A backup that is not there fails as a copy; a document without a working copy is empty.
    // An exported file of the program's own holds no students to judge.
    const bool noStudent =
        request.from != From::Export && (sourceStands ? !holdsData(source) : document);
    if (noStudent && holdsData(target) && !(document && isOwnFileUnchanged(target))) {
        result.outcome = SaveResult::Outcome::EmptyOverStudents;
        return result;
    }
    result.journal = journalBeside(target);
    if (result.journal.blocks()) {
        result.outcome = SaveResult::Outcome::JournalBeside;
        return result;
    }
    return std::nullopt;
}

WorkingCopy::SaveResult WorkingCopy::save(const SaveRequest& request) {
    if (std::optional<SaveResult> refused = refusal(request))
        return *refused;
    SaveResult result;
    const QString& source = request.source;
    const QString& target = request.target;
    const bool document = request.from == From::Document;
    const bool sourceStands = fileops::fileExists(source);
    if (document && !sourceStands) {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            result.error = EIO;
            return result;
        }
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    if (const int rc = fileops::copyFile(source, target, false, &result.copied)) {
        result.error = rc;
        return result;
    }
    result.outcome = SaveResult::Outcome::Saved;
    if (document) {
        rememberOnDisk(target, result.copied.written);
        // Saved onto the working copy itself, the work is still nowhere else.
        if (!isWorkingCopy(target, source))
            m_unbackedLeftover = false;
    }
    return result;
}

} // namespace morv
