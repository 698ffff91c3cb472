#include "datagen.h"

namespace morv::datagen {

QList<DirFileRow> dirFileRows() {
    return {
        {QStringLiteral("backup"), true},
        {QStringLiteral("grafika"), true},
        {QStringLiteral("aktualizacja"), true},
        {QStringLiteral("ustawienia.sqset"), false},
        {QStringLiteral("morv_kalibracja.sqset"), false},
        {QStringLiteral("grafika/sw_str1_prw.bmp"), false},
        {QStringLiteral("grafika/sw_str1_wyr_prw.bmp"), false},
        {QStringLiteral("grafika/sw_str2_prw.bmp"), false},
        {QStringLiteral("grafika/sw_str3_prw.bmp"), false},
    };
}

} // namespace morv::datagen
