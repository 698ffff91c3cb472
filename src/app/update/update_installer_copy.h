#pragma once
// The installer that is started is a private copy of the downloaded one: the download is read
// once, through one descriptor, into a folder made anew that only this program writes, and the
// SHA-256 is taken of exactly the bytes written there. The downloaded file's name is not used
// again, so a file put in its place after the check is neither verified nor started.
#include <QByteArray>
#include <QString>

namespace morv {

// The copy's folder, beside the downloaded installer.
inline const QString kInstallerCopyDirName = QStringLiteral("instalator");

struct InstallerCopy {
    int error = 0;      // 0, or the error code of the step that failed (nothing is left then)
    QString failedPath; // the file or folder that step acted on
    QString path;       // the copy, readable, writable and executable by its owner alone
    QByteArray sha256;  // of the bytes in the copy
};

// Copies the downloaded installer (a regular file of at most maxBytes bytes, else EFBIG or the
// refusal of fileops::checkReadable) into the copy's folder, made anew: whatever an earlier
// copy or anything else left in it is removed first, without following a link out of it.
InstallerCopy copyInstaller(const QString& downloaded, qint64 maxBytes);

// Removes a copy and its folder.
void removeInstallerCopy(const QString& path);

} // namespace morv
