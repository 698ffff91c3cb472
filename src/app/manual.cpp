#include "app/manual.h"

#include "platform/file_ops.h"
#include "store/paths.h"

#ifndef MORV_CONTACT_URL
#define MORV_CONTACT_URL "https://morvaldin.invalid/kontakt"
#endif
#ifndef MORV_HOME_URL
#define MORV_HOME_URL "https://morvaldin.invalid/"
#endif

namespace morv {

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
    return QUrl(QStringLiteral(MORV_CONTACT_URL));
}

QUrl homeUrl() {
    return QUrl(QStringLiteral(MORV_HOME_URL));
}

} // namespace morv
