#pragma once
// Where the manual and the maker's web pages are. The manual is an HTML file installed in the
// program folder (a copy also lands in the per-user folder); the maker's web site and the
// further page of the help menu are build-time settings.
#include <QString>
#include <QUrl>

namespace morv {

// The manual, optionally at one of its sections (an anchor such as "drukowanie").
QUrl manualUrl(const QString& section = {});
// The contact page: the maker's web site with the page's fixed path and query.
QUrl contactUrl();
QUrl homeUrl();

} // namespace morv
