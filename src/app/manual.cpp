#include "app/manual.h"

#include "platform/file_ops.h"
#include "store/paths.h"

#ifndef MORV_SITE_URL
#define MORV_SITE_URL "https://morvaldin.invalid"
#endif
#ifndef MORV_HOME_URL
#define MORV_HOME_URL "https://morvaldin.invalid/"
#endif

namespace morv {
namespace {

// The contact page within the maker's web site.
const QString kContactPage = QStringLiteral("/?strona=/kontakt/kontakt.php");

} // namespace

QUrl manualUrl(const QString& section) {
    ErrorStream es;
    QString path = strFunGetProgramDirPath(es) + QLatin1Char('/') + kManualFileName;
    if (!fileops::fileExists(path)) {
        // The per-user copy stands in when the program folder lacks the file.
        const QString mainDir = detail::resolveMainDir(nullptr, false);
        const QString copy = mainDir + QLatin1Char('/') + kManualFileName;
        if (!mainDir.isEmpty() && fileops::fileExists(copy))
            path = copy;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!section.isEmpty())
        url.setFragment(section);
    return url;
}

QUrl contactUrl() {
    QString site = QStringLiteral(MORV_SITE_URL);
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return QUrl(site + kContactPage);
}

QUrl homeUrl() {
    return QUrl(QStringLiteral(MORV_HOME_URL));
}

} // namespace morv
