#include "datagen.h"

#include <QFile>

namespace morv::datagen {

QString manualSourcePath() {
    return QStringLiteral(MORV_DATA_DIR "/manual/instrukcja.html");
}

bool writeManual(const QString& path, QString& error) {
    QFile source(manualSourcePath());
    if (!source.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(source.fileName());
        return false;
    }
    const QByteArray bytes = source.readAll();
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        target.write(bytes) != bytes.size() || !target.flush()) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace morv::datagen
