#include "datagen.h"

namespace morv::datagen {

QList<DirFileRow> dirFileRows() {
    return {
        {QStringLiteral("backup"), true},
        {QStringLiteral("grafika"), true},
        {QStringLiteral("grafika/orzel.emf"), false},
        {QStringLiteral("grafika/m_p.jpg"), false},
        {QStringLiteral("aktualizacja"), true},
        {QStringLiteral("ustawienia.sqset"), false},
    };
}

} // namespace morv::datagen
