#pragma once
// What the user is told when nothing on the system could open a link of ours (the manual, a
// web page): a click that shows nothing would leave the user clicking again, who needs the name
// to open the file or the page some other way.
#include <QString>
#include <QUrl>

namespace morv {

// The text of the warning (caption "Uwaga") for url, which could not be opened.
QString linkFailureText(const QUrl& url);

} // namespace morv
