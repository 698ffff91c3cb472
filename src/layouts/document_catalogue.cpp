/*
 * Holds the catalogue of printed documents as one table, built by buildRows on first use and kept
 * for the program's life, and answers every lookup by scanning it. Each row ties a render type to
 * its layout table, an optional dotless twin, family, orientation, preview background and the form
 * classes that print it. The older record sheet's pages 2 to 7 expand into five rows each, one per
 * column. Lookups by render type, table, form class and label return the first matching row, and
 * the kind lists hand out pointers into the table sorted by kind or by tree place.
 */
#include "layouts/document_catalogue.h"

#include <algorithm>

namespace morv::layouts {
namespace {

const QString kPlain = kCertificatePage1Background;
const QString kDistinction = QStringLiteral("sw_str1_wyr_prw.bmp");
const QString kGradeList = QStringLiteral("wywiadowka_prw.bmp");
const QString kUpright = QStringLiteral("arkusz_pionowa_prw.bmp");
const QString kLandscape = QStringLiteral("arkusz_pozioma_prw.bmp");

PrintedForm shown(const char* formClass, const char16_t* label, int kind, int treePlace) {
    // Class names are Latin-1 and labels UTF-16, so the labels keep their Polish letters.
    return {QString::fromLatin1(formClass), QString::fromUtf16(label), kind, treePlace};
}

PrintedForm unlisted(const char* formClass) {
    // Kind -1 keeps the form out of the kind lists and the label lookup, and tree place 0 keeps it
    // out of the tree.
    return {QString::fromLatin1(formClass), {}, -1, 0};
}

// A three-page certificate with its dotless twin; the preview sets "Wyłącz kropki" by table.
DocumentType certificate(int type, const char* table, QList<PrintedForm> forms) {
    // The twin's table is the name with "_bk" appended: "koniec" gives "koniec_bk".
    const QString name = QString::fromLatin1(table);
    return {type,
            Family::Certificate,
            name,
            name + QStringLiteral("_bk"),
            3,
            Orientation::Portrait,
            type % 2 == 1 ? kDistinction : kPlain,
            std::move(forms),
            DotsBox::FollowTable};
}

// A one-page upright record-sheet page.
DocumentType sheetPage(int type, const char* table, QList<PrintedForm> forms,
                       bool hasLayout = true) {
    // No twin, dots kept as they are, and the column left to its default.
    return {type,
            Family::RecordSheet,
            QString::fromLatin1(table),
            {},
            1,
            Orientation::Portrait,
            kUpright,
            std::move(forms),
            DotsBox::Keep,
            hasLayout};
}

QList<DocumentType> buildRows() {
    QList<DocumentType> rows;
    // The certificates, older edition (kinds 0 and 1 are reached by the commands only).
    rows << certificate(0, "klasa1_3", {shown("TFKlasa3", u"MEN-I/27/2 świad. klasa III", 0, 0)});
    rows << certificate(1, "klasa1_3_wyr",
                        {shown("TFKlasa3wyr", u"MEN-I/27-w/2 świad. klasa III wyr.", 1, 0)});
    rows << certificate(2, "koniec", {unlisted("TFKoniec")});
    rows << certificate(3, "koniec_wyr", {unlisted("TFKoniecwyr")});
    // The current class-year certificates: one layout serves classes 1 to 3.
    rows << certificate(4, "klasa1_3a",
                        {shown("TFKlasa1a", u"MEN-I/27a/2 świad. klasa I", 3, 1),
                         shown("TFKlasa2a", u"MEN-I/27a/2 świad. klasa II", 5, 3),
                         shown("TFKlasa3a", u"MEN-I/27a/2 świad. klasa III", 7, 5)});
    rows << certificate(5, "klasa1_3a_wyr",
                        {shown("TFKlasa1awyr", u"MEN-I/27a-w/2 świad. klasa I wyr.", 4, 2),
                         shown("TFKlasa2awyr", u"MEN-I/27a-w/2 świad. klasa II wyr.", 6, 4),
                         shown("TFKlasa3awyr", u"MEN-I/27a-w/2 świad. klasa III wyr.", 8, 6)});
    rows << certificate(6, "konieca", {shown("TFKonieca", u"MEN-I/28a/2 świad. klasa IV", 9, 7)});
    rows << certificate(7, "konieca_wyr",
                        {shown("TFKoniecawyr", u"MEN-I/28a-w/2 świad. klasa IV wyr.", 10, 8)});
    // The parent-meeting grade list: no twin, but its preview clears "Wyłącz kropki".
    rows << DocumentType{8,
                         Family::GradeList,
                         QStringLiteral("wywiadowka"),
                         {},
                         1,
                         Orientation::Portrait,
                         kGradeList,
                         {shown("TFWywiadowka", u"wywiadówka", 2, 9)},
                         DotsBox::FollowTable};
    // The record sheets: the older edition's title page, its pages 2 to 7 (types 10 to 39),
    // then the practical-training page and the current edition.
    rows << sheetPage(9, "arkusz_str1", {unlisted("TFArkuszStr1")});
    // Five rows per page, 30 in all.
    for (int page = 2; page <= 7; ++page)
        appendOlderSheetPage(rows, page);
    rows << sheetPage(41, "arkusz_str1b",
                      {shown("TFArkuszStr1b", u"MEN-I/44b/2 str. tytułowa", 11, 10)});
    // The current class pages: one layout serves classes 1 to 3.
    rows << sheetPage(42, "arkusz_str2b_4b",
                      {shown("TFArkuszStr2b", u"MEN-I/44b/2 str. klasa 1", 12, 11),
                       shown("TFArkuszStr3b", u"MEN-I/44b/2 str. klasa 2", 13, 12),
                       shown("TFArkuszStr4b", u"MEN-I/44b/2 str. klasa 3", 14, 13)});
    rows << sheetPage(43, "arkusz_str5b",
                      {shown("TFArkuszStr5b", u"MEN-I/44b/2 str. klasa 4", 15, 14)});
    // Rows need not be in type order: 40 comes after 43 because every lookup scans the whole list.
    rows << sheetPage(40, "arkusz_str8", {unlisted("TFArkuszStr8")});
    rows << sheetPage(44, "arkusz_str8b",
                      {shown("TFArkuszStr8b", u"MEN-I/44b/2 praktyka zawodowa", 16, 15)});
    return rows;
}

} // namespace

const QList<DocumentType>& documentTypes() {
    // A function-local static is built once, on the first call, even across threads; its rows
    // never change, so the pointers the lookups return stay valid.
    static const QList<DocumentType> rows = buildRows();
    return rows;
}

const DocumentType* findRenderType(int type) {
    for (const DocumentType& row : documentTypes())
        if (row.renderType == type)
            return &row;
    return nullptr;
}

QStringList layoutTables() {
    QStringList tables;
    // Only column 0 rows are taken, so an older sheet page gives "arkusz_str3" but none of its
    // "_kol" tables, and no twins are added.
    for (const DocumentType& row : documentTypes())
        if (row.hasLayout && row.column == 0)
            tables.append(row.table);
    return tables;
}

QStringList drawnTables() {
    QStringList tables;
    for (const DocumentType& row : documentTypes())
        if (row.hasLayout)
            for (const QString& table : {row.table, row.dotlessTable})
                if (!table.isEmpty())
                    tables.append(table);
    return tables;
}

QString formLayoutTable(const QString& formClass) {
    for (const DocumentType& row : documentTypes()) {
        // Column rows repeat the form class of their page's column 0 row, so skipping them makes
        // TFArkuszStr3 resolve to "arkusz_str3"; an unknown class gives an empty string.
        if (row.column != 0)
            continue;
        for (const PrintedForm& form : row.forms)
            if (form.formClass == formClass)
                return row.table;
    }
    return {};
}

std::optional<CalibrationTable> findCalibrationTable(const QString& table) {
    for (const DocumentType& row : documentTypes()) {
        // A row without a twin never matches as one.
        const bool twin = !row.dotlessTable.isEmpty() && row.dotlessTable == table;
        if (row.table != table && !twin)
            continue;
        CalibrationTable found{&row, std::nullopt};
        // Keep rows leave withoutDots empty; FollowTable rows report which table matched:
        // "koniec_bk" gives true, "koniec" false.
        if (row.dotsBox == DotsBox::FollowTable)
            found.withoutDots = twin;
        return found;
    }
    return std::nullopt;
}

QList<DocumentKind> documentKinds() {
    QList<DocumentKind> kinds;
    for (const DocumentType& row : documentTypes())
        for (const PrintedForm& form : row.forms)
            if (form.kind >= 0)
                kinds.append({&row, &form});
    // Rows are gathered in table order, then ordered by kind; the pointers point into the static
    // table.
    std::sort(kinds.begin(), kinds.end(), [](const DocumentKind& a, const DocumentKind& b) {
        return a.form->kind < b.form->kind;
    });
    return kinds;
}

QList<DocumentKind> treeDocumentKinds() {
    QList<DocumentKind> kinds = documentKinds();
    // Tree place 0 means not in the tree; the rest are ordered by tree place, from 1 for TFKlasa1a
    // up to 15 for TFArkuszStr8b.
    kinds.removeIf([](const DocumentKind& k) { return k.form->treePlace == 0; });
    std::sort(kinds.begin(), kinds.end(), [](const DocumentKind& a, const DocumentKind& b) {
        return a.form->treePlace < b.form->treePlace;
    });
    return kinds;
}

std::optional<DocumentKind> findDocumentKind(const QString& label) {
    // An empty label finds nothing.
    if (label.isEmpty())
        return std::nullopt;
    for (const DocumentType& row : documentTypes())
        for (const PrintedForm& form : row.forms)
            if (form.kind >= 0 && form.label == label)
                return DocumentKind{&row, &form};
    return std::nullopt;
}

QString olderSheetTable(int page, int column) {
    // Page 3 gives "arkusz_str3" for column 0 and "arkusz_str3_kol2" for column 2.
    QString table = QStringLiteral("arkusz_str%1").arg(page);
    if (column > 0)
        table += QStringLiteral("_kol%1").arg(column);
    return table;
}

void appendOlderSheetPage(QList<DocumentType>& rows, int page) {
    const QString form = QStringLiteral("TFArkuszStr%1").arg(page);
    // Columns 0 to 4 all carry the page's form class, unlisted, and take their types from
    // olderSheetType.
    for (int column = 0; column <= 4; ++column)
        rows << DocumentType{olderSheetType(page, column),
                             Family::RecordSheet,
                             olderSheetTable(page, column),
                             {},
                             1,
                             Orientation::Landscape,
                             kLandscape,
                             {PrintedForm{form, {}, -1, 0}},
                             DotsBox::Keep,
                             true,
                             column};
}

// This wrapper and the three below give an empty string, no family, false or an empty background
// for an unknown type.
QString renderTypeTable(int type, bool withoutDots) {
    const DocumentType* row = findRenderType(type);
    return row ? row->tableFor(withoutDots) : QString();
}

std::optional<Family> renderTypeFamily(int type) {
    const DocumentType* row = findRenderType(type);
    return row ? std::optional(row->family) : std::nullopt;
}

bool isLandscapeType(int type) {
    const DocumentType* row = findRenderType(type);
    return row && row->orientation == Orientation::Landscape;
}

QString previewBackground(int type) {
    const DocumentType* row = findRenderType(type);
    return row ? row->background : QString();
}

} // namespace morv::layouts
