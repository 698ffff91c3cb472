#pragma once
// A temporary data root and program folder for one test, with a fixed clock and no file
// faults; everything is restored when it goes out of scope.
#include "platform/file_ops.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace morv::test {

class TempEnv {
public:
    // When withInstalledData is set, the program folder holds the generated data: copies of
    // its files, but links to its bitmaps of the blanks (grafika/*.bmp), which are only read;
    // the per-user folder holds the same links, so the start-up has no bitmap left to copy.
    // A test that changes such a bitmap replaces the link (writeFile does), never writes
    // through it: one written through fails the test that goes on, naming it. A failed copy
    // (a full disk) fails the test and says why.
    explicit TempEnv(bool withInstalledData = false);
    ~TempEnv();

    QString root() const;       // the common data folder
    QString programDir() const; // the installed files
    QString userDir() const;    // <root>/Kweron-Morvaldin/<user>, whether created or not
    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

private:
    void installData();

    QTemporaryDir m_dir;
    QByteArray m_oldRoot;
    QByteArray m_oldProgram;
    // The installed bitmaps linked here, as they were when linked.
    QList<std::pair<QString, fileops::FileIdentity>> m_linked;
};

// Writes bytes to a file, creating folders on the way.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace morv::test
