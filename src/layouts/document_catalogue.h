#pragma once
// The one catalogue of the documents the program prints: one row per render type, saying which
// calibration table (and dotless twin) it draws with, its pages and orientation, the preview
// picture behind page 1, the forms whose values it prints and how the student tree names them.
// The tree, the edit and print commands, the renderer, the calibration preview, the layouts and
// the data generator all read this table; nothing else lists document kinds.
//
// Adding a document: add its row in documentTypes() (document_catalogue.cpp) where its table
// stands in the calibration file, write data/layouts/<table>.layout, and the catalogue test
// checks the row against the layout and the form registry. The older record-sheet pages 2 to 7
// take one call each: appendOlderSheetPage(rows, page) adds the whole page and its four columns.
#include "layouts/layout.h"

#include <QList>
#include <QString>

#include <optional>

namespace morv::layouts {

inline constexpr int kRenderTypeCount = 45; // 0 to 44

// A form whose values print with a render type.
struct PrintedForm {
    QString formClass; // "TFKlasa2a"
    // The document's text in the student tree and in the edit and print commands; empty when
    // no command reaches the form on its own.
    QString label;
    int kind = -1;     // the number of the document kind; -1 when the form is none
    int treePlace = 0; // place among a student's documents, from 1; 0 when never shown
};

// What the calibration preview does to "Wyłącz kropki" before it draws a table.
enum class DotsBox {
    Keep,        // left as it is
    FollowTable, // checked for the dotless twin, unchecked for the table itself
};

// How the renderer lays a document out, and which preview pictures it shows it over.
enum class Family {
    Certificate, // three pages, each row's name saying its page; the emblem and the seal
    GradeList,   // one page of texts and dotted lines, previewed like a certificate's page 1
    RecordSheet, // one page of texts, dotted lines, printed frames and memo lines
};

struct DocumentType {
    int renderType = 0;
    Family family = Family::RecordSheet;
    QString table;        // calibration table, e.g. "klasa1_3a"
    QString dotlessTable; // its twin without dotted lines ("klasa1_3a_bk"); empty when none
    int pages = 1;
    Orientation orientation = Orientation::Portrait;
    QString background; // preview picture behind page 1, a file of the graphics folder
    // The forms printed with it; the first is the one the calibration preview fills and draws.
    QList<PrintedForm> forms;
    DotsBox dotsBox = DotsBox::Keep;
    // False while the layout is still to be written: printing reports the missing table.
    bool hasLayout = true;
    // The column of a page printed one column at a time (1 to 4), whose table is one of the
    // tables of the page's layout; 0 for a layout's own table.
    int column = 0;

    // The table drawn with "Wyłącz kropki" set as given.
    QString tableFor(bool withoutDots) const {
        return withoutDots && !dotlessTable.isEmpty() ? dotlessTable : table;
    }
    const PrintedForm& previewForm() const { return forms.front(); }
};

// Every row, in the order of the calibration file's tables.
const QList<DocumentType>& documentTypes();
const DocumentType* findRenderType(int type);

// The table whose layout places a form's controls: that of the row printing the form as a
// whole (the tables of single columns are never it). Empty when no row prints the form.
QString formLayoutTable(const QString& formClass);

// The tables of the rows with a layout file of their own, in file order (twins and the
// tables of single columns left out).
QStringList layoutTables();

// Every table the renderer may draw with, twins and single columns included, in file order:
// a calibration file lacking one of them cannot print every document.
QStringList drawnTables();

// A calibration table by its exact name (case matters): the row that previews it and the
// state the preview gives "Wyłącz kropki" (none when the box is left alone).
struct CalibrationTable {
    const DocumentType* type = nullptr;
    std::optional<bool> withoutDots;
};
std::optional<CalibrationTable> findCalibrationTable(const QString& table);

// A document kind: a printed form with its type.
struct DocumentKind {
    const DocumentType* type = nullptr;
    const PrintedForm* form = nullptr;
};
// Every kind, in kind order.
QList<DocumentKind> documentKinds();
// The kinds shown under every student, in their tree order.
QList<DocumentKind> treeDocumentKinds();
// The kind whose text equals label exactly (byte for byte); none for an empty label.
std::optional<DocumentKind> findDocumentKind(const QString& label);

// The older record-sheet pages 2 to 7 print the whole page (column 0) or one of its four
// columns, each with a table of its own: type 5 × page + column.
constexpr int olderSheetType(int page, int column) {
    return 5 * page + column;
}
inline constexpr int kFirstOlderSheetType = 10; // page 2, whole page
QString olderSheetTable(int page, int column);  // "arkusz_str3", "arkusz_str3_kol2"
// Adds the five rows of an older page, printed on its form TFArkuszStr<page>.
void appendOlderSheetPage(QList<DocumentType>& rows, int page);

// By the render type's row (a type without one gives an empty table and background, portrait,
// and no family).
QString renderTypeTable(int type, bool withoutDots);
std::optional<Family> renderTypeFamily(int type);
bool isLandscapeType(int type);
QString previewBackground(int type);

// Page 1 of a plain certificate; the certificates' pages 2 and 3 are previewed over one pair of
// pictures.
inline constexpr QLatin1String kCertificatePage1Background{"sw_str1_prw.bmp"};
inline constexpr QLatin1String kCertificatePage2Background{"sw_str2_prw.bmp"};
inline constexpr QLatin1String kCertificatePage3Background{"sw_str3_prw.bmp"};

} // namespace morv::layouts
