#include "datagen.h"

namespace morv::datagen {

QList<DirFileRow> dirFileRows() {
    return {
        {QStringLiteral("backup"), true},
        {QStringLiteral("grafika"), true},
        {QStringLiteral("aktualizacja"), true},
        {QStringLiteral("ustawienia.sqset"), false},
        {QStringLiteral("instrukcja.html"), false},
    };
}

} // namespace morv::datagen
