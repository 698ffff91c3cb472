/*
 * Lists the rows of the settings file's dir_files table, each a path relative to the program
 * folder that is marked as either a folder to create or a file to copy.
 */
#include "datagen.h"

namespace morv::datagen {

QList<DirFileRow> dirFileRows() {
    // Every folder comes before the files inside it, so "grafika" precedes "grafika/orzel.emf";
    // writeSettingsFile inserts the rows in exactly this order.
    return {
        {QStringLiteral("backup"), true},
        {QStringLiteral("grafika"), true},
        {QStringLiteral("grafika/orzel.emf"), false},
        {QStringLiteral("grafika/m_p.jpg"), false},
        {QStringLiteral("aktualizacja"), true},
        {QStringLiteral("ustawienia.sqset"), false},
        {QStringLiteral("morv_kalibracja.sqset"), false},
        {QStringLiteral("grafika/sw_str1_prw.bmp"), false},
        {QStringLiteral("grafika/sw_str1_wyr_prw.bmp"), false},
        {QStringLiteral("grafika/sw_str2_prw.bmp"), false},
        {QStringLiteral("grafika/sw_str3_prw.bmp"), false},
        {QStringLiteral("grafika/wywiadowka_prw.bmp"), false},
        {QStringLiteral("grafika/arkusz_pionowa_prw.bmp"), false},
        {QStringLiteral("grafika/arkusz_pozioma_prw.bmp"), false},
        {QStringLiteral("instrukcja.html"), false},
    };
}

} // namespace morv::datagen
