#pragma once
// The program's temporary files: their names, and the records of those made beside a file of
// the user's. Every file the program writes anew goes first to a temporary beside it, named
// ".<name>.morvaldin-XXXXXX": no other program writes that mark, so whatever is removed by its
// name was made here, and a file named like the user's own copies (".<name>.backup") or like
// another tool's temporaries (".<name>.a1B2c3") is never taken for one.
//
// A temporary in the per-user folder is found again by its name at the next start. One beside
// a file the user chose (a document, an export) lies where no later step of the program may
// look again (a Zapisz jako onto a new name is never opened again by that name), so it is
// recorded in the per-user folder before it is created, and the next start removes what the
// records of a run that was killed name.
#include "platform/fd.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

namespace morv::fileops {

// The mark in the name of every temporary file of the program.
inline constexpr QStringView kTemporaryMark = u".morvaldin-";

// Whether entry (a file name) is the name of one of the program's temporaries of the file
// named fileName.
bool isTemporaryOf(QStringView entry, QStringView fileName);
// Whether entry is the name of a temporary of the program, of whichever file.
bool isTemporaryName(QStringView entry);

// Where the program keeps its own files (the per-user folder), resolved when asked; empty when
// it cannot be resolved. Set once by the store; without it every folder counts as the user's.
// Returns the resolver set before.
std::function<QString()> setOwnFolderResolver(std::function<QString()> resolve);
// Whether the folder at path lies in the per-user folder (by its name or by where it leads).
bool isInOwnFolder(const QString& folder);

// Creates a new temporary (mode 0600, empty) beside besideTarget, opened for writing into out;
// path receives its name. Beside a file outside the per-user folder it is first recorded there
// (the record flushed to disk; a record that cannot be written leaves the temporary
// unrecorded, removed by the next save or open of that file as before). 0 or the error code.
int createTemporaryFile(const QString& besideTarget, Fd& out, QByteArray& path);
// Once the temporary at path is renamed into place or removed: its record goes.
void forgetTemporary(const QByteArray& path);

// At start-up, before anything is written: removes every temporary that the records name
// (each only while it still is the program's: its name carries the mark, it is a plain file
// of this user with one name, no link), then the records. Returns how many temporaries went.
int removeRecordedTemporaries();

// Where the records are kept (in the per-user folder); empty when that cannot be resolved.
QString temporaryRecordFolder();

} // namespace morv::fileops
