/*
 * Runs the calibration editor: the user picks a layout table of the calibration file, then one
 * object row of it, and edits that row's corners and font in the controls; Zastosuj writes them
 * back through the render context's calibration cache. Showing the dialog keeps one connection to
 * the file open and refills both lists, and every way of ending it releases that connection and
 * repaints the first two page images white with a black frame. m_shownLayout and m_shownObject
 * record which row the controls hold, so switching layout or object, closing or Escape first
 * offers to apply unsaved changes. Arrow keys in X1Edit move the object and write at once.
 */
#include "render/calibration_editor.h"

#include "layouts/document_catalogue.h"
#include "platform/cp1250.h"
#include "platform/dialogs.h"
#include "platform/file_ops.h"
#include "render/calibration_preview.h"
#include "render/render_context.h"
#include "store/calib_store.h"
#include "store/error_log.h"
#include "store/paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace morv::render {
namespace {

const QString kErrorCaption = QStringLiteral("Błąd");

// Plain text, so a caption is never read as rich text; adjustSize fits the label to its text
// because only a position is given.
QLabel* label(const QString& text, QWidget* parent, int left, int top) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->move(left, top);
    l->adjustSize();
    return l;
}

// Starts at "0" until showRow fills it with a stored value.
QLineEdit* edit(const QString& name, QWidget* parent, QRect geometry) {
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(name);
    e->setGeometry(geometry);
    return e;
}

// NoFocus keeps focus where it was when an arrow is clicked, for example in X1Edit, whose arrow
// keys also move the object.
QToolButton* speedButton(const QString& name, QWidget* parent, Qt::ArrowType arrow,
                         QRect geometry) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(arrow);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(geometry);
    return b;
}

// Auto-default is off, so a push button that has focus does not take over Enter from SaveButton,
// the one default button.
QPushButton* button(const QString& name, const QString& text, QWidget* parent, QRect geometry) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setGeometry(geometry);
    return b;
}

QCheckBox* styleBox(const QString& name, const QString& text, QWidget* parent, QRect geometry) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setGeometry(geometry);
    return c;
}

// Style flags are stored as 0 or 1.
int flag(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}

// The tables of the documents in the student tree first, in the catalogue's order, each
// before its dotless twin: the editor opens where the user's prints are. The file's other
// tables (older editions, single columns, tables of its own) follow in the file's order.
QStringList currentDocumentsFirst(const QStringList& fileTables) {
    QStringList ordered;
    for (const layouts::DocumentType& row : layouts::documentTypes()) {
        // A document type counts only when at least one of its forms has a positive tree place.
        const bool inTree = std::any_of(row.forms.cbegin(), row.forms.cend(),
                                        [](const auto& form) { return form.treePlace > 0; });
        if (!inTree)
            continue;
        // A table is taken once even when two document types name it; empty dotless names and
        // tables the file lacks are skipped. Example: file tables {B, A, X}, where only A belongs
        // to a type in the tree, gives {A, B, X}.
        for (const QString& table : {row.table, row.dotlessTable})
            if (!table.isEmpty() && fileTables.contains(table) && !ordered.contains(table))
                ordered.append(table);
    }
    // The remaining file tables keep the order in which the file listed them.
    for (const QString& table : fileTables)
        if (!ordered.contains(table))
            ordered.append(table);
    return ordered;
}

} // namespace

// Fixed size and position; finished fires on accept and on reject alike, so FormClose runs however
// the dialog ends.
TFKalibracja::TFKalibracja(RenderContext& ctx, CalibrationPreview& preview,
                           std::function<void()> reloadStudentList, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_preview(preview),
      m_reloadStudentList(std::move(reloadStudentList)) {
    setObjectName(QStringLiteral("FKalibracja"));
    // A caption but no title-bar buttons: "Zamknij" closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(355, 454);
    move(5, 249);
    buildWidgets();
    connect(this, &QDialog::finished, this, [this] { FormClose(); });
}

// Lays out every control at fixed pixel positions. Only the two lists, the arrow buttons and the
// three push buttons get handlers, and X1Edit gets the key filter.
void TFKalibracja::buildWidgets() {
    label(QStringLiteral("Typ świadectwa:"), this, 8, 8);
    TypRovedovuraComboBox = new QComboBox(this);
    TypRovedovuraComboBox->setObjectName(QStringLiteral("TypRovedovuraComboBox"));
    TypRovedovuraComboBox->setGeometry(10, 24, 337, 21);
    label(QStringLiteral("Obiekt na świadectwie:"), this, 10, 48);
    VariableComboBox = new QComboBox(this);
    VariableComboBox->setObjectName(QStringLiteral("VariableComboBox"));
    VariableComboBox->setGeometry(10, 64, 337, 21);
    // Chosen by the user only; the handlers run as plain steps when the program selects. A
    // choice that would refill the controls first asks about the changes they hold.
    connect(TypRovedovuraComboBox, &QComboBox::activated, this, [this](int index) {
        if (!mayLeaveShownObject())
            return;
        // mayLeaveShownObject put the lists back on the shown object before asking, so the user's
        // pick is set again here before the refill.
        TypRovedovuraComboBox->setCurrentIndex(index);
        TypRovedovuraComboBoxChange();
    });
    connect(VariableComboBox, &QComboBox::activated, this, [this](int index) {
        if (!mayLeaveShownObject())
            return;
        VariableComboBox->setCurrentIndex(index);
        VariableComboBoxChange();
    });

    auto* box = new QGroupBox(QStringLiteral(" Współrzędne położenia obiektu "), this);
    box->setGeometry(10, 90, 337, 137);
    // Left edges of the X1, Y1, X2 and Y2 edits, each with its label 20 pixels to the left.
    const int editLeft[] = {52, 123, 194, 266};
    const char* names[] = {"X1", "Y1", "X2", "Y2"};
    // Pointers to the members, so the loop can store each new edit in its field.
    QLineEdit** edits[] = {&X1Edit, &Y1Edit, &X2Edit, &Y2Edit};
    for (int i = 0; i < 4; ++i) {
        label(QString::fromLatin1(names[i]), box, editLeft[i] - 20, 29);
        *edits[i] = edit(QString::fromLatin1(names[i]) + QStringLiteral("Edit"), box,
                         QRect(editLeft[i], 25, 46, 21));
    }
    label(QStringLiteral("Pozycja ( prawo/lewo )"), box, 8, 68);
    LeftSpeedButton =
        speedButton(QStringLiteral("LeftSpeedButton"), box, Qt::LeftArrow, {150, 63, 59, 25});
    RightSpeedButton =
        speedButton(QStringLiteral("RightSpeedButton"), box, Qt::RightArrow, {218, 63, 55, 25});
    label(QStringLiteral("Pozycja ( góra/dół )"), box, 8, 95);
    UpSpeedButton =
        speedButton(QStringLiteral("UpSpeedButton"), box, Qt::UpArrow, {150, 90, 59, 25});
    DownSpeedButton =
        speedButton(QStringLiteral("DownSpeedButton"), box, Qt::DownArrow, {218, 90, 55, 25});
    connect(LeftSpeedButton, &QToolButton::clicked, this, [this] { LeftSpeedButtonClick(); });
    connect(RightSpeedButton, &QToolButton::clicked, this, [this] { RightSpeedButtonClick(); });
    connect(UpSpeedButton, &QToolButton::clicked, this, [this] { UpSpeedButtonClick(); });
    connect(DownSpeedButton, &QToolButton::clicked, this, [this] { DownSpeedButtonClick(); });
    // Only X1Edit turns arrow keys into moves; see eventFilter.
    X1Edit->installEventFilter(this);

    auto* font = new QGroupBox(QStringLiteral(" Ustawienia czcionki "), this);
    font->setGeometry(10, 234, 337, 145);
    label(QStringLiteral("Rozmiar czcionki:"), font, 8, 24);
    UpFontSizeSpeedButton =
        speedButton(QStringLiteral("UpFontSizeSpeedButton"), font, Qt::UpArrow, {122, 20, 25, 25});
    FontSizeEdit = edit(QStringLiteral("FontSizeEdit"), font, {151, 22, 40, 21});
    // Read-only: the size changes only through the two arrow buttons, though readWhole still
    // checks it before each step or write.
    FontSizeEdit->setReadOnly(true);
    DownFontSizeSpeedButton = speedButton(QStringLiteral("DownFontSizeSpeedButton"), font,
                                          Qt::DownArrow, {195, 20, 25, 25});
    connect(UpFontSizeSpeedButton, &QToolButton::clicked, this,
            [this] { UpFontSizeSpeedButtonClick(); });
    connect(DownFontSizeSpeedButton, &QToolButton::clicked, this,
            [this] { DownFontSizeSpeedButtnClick(); });
    label(QStringLiteral("Nazwa czcionki:"), font, 8, 52);
    FontsNameComboBox = new QComboBox(font);
    FontsNameComboBox->setObjectName(QStringLiteral("FontsNameComboBox"));
    // Editable without insertion: a typed name that is not among the system families can be
    // entered but is not added to the list; storableFontName checks it before writing.
    FontsNameComboBox->setEditable(true);
    FontsNameComboBox->setInsertPolicy(QComboBox::NoInsert);
    FontsNameComboBox->setGeometry(112, 48, 217, 21);
    label(QStringLiteral("Wyrównanie:"), font, 8, 76);
    AdjustmentComboBox = new QComboBox(font);
    AdjustmentComboBox->setObjectName(QStringLiteral("AdjustmentComboBox"));
    // The item index is stored as font_align, so 0 to 3 follow this order.
    AdjustmentComboBox->addItems({QStringLiteral("DO LEWEJ"), QStringLiteral("DO ŚRODKA"),
                                  QStringLiteral("DO PRAWEJ"), QStringLiteral("JUSTYFIKACJA")});
    AdjustmentComboBox->setGeometry(112, 72, 130, 21);
    PogrubienieCheckBox = styleBox(QStringLiteral("PogrubienieCheckBox"),
                                   QStringLiteral("Pogrubienie"), font, {8, 100, 150, 17});
    KursywaCheckBox = styleBox(QStringLiteral("KursywaCheckBox"), QStringLiteral("Kursywa"), font,
                               {170, 100, 150, 17});
    PodkreslenieCheckBox = styleBox(QStringLiteral("PodkreslenieCheckBox"),
                                    QStringLiteral("Podkreślenie"), font, {8, 120, 150, 17});
    PrzekreslenieCheckBox = styleBox(QStringLiteral("PrzekreslenieCheckBox"),
                                     QStringLiteral("Przekreślenie"), font, {170, 120, 150, 17});

    PrzywrocUstawieniaButton = button(QStringLiteral("PrzywrocUstawieniaButton"),
                                      QStringLiteral("Przywróć oryginalne ustawienia fomatowania"),
                                      this, {10, 387, 337, 25});
    QFont bold = PrzywrocUstawieniaButton->font();
    bold.setBold(true);
    PrzywrocUstawieniaButton->setFont(bold);
    SaveButton =
        button(QStringLiteral("SaveButton"), QStringLiteral("Zastosuj"), this, {185, 418, 75, 25});
    // Enter writes the row: the one default button of the dialog.
    SaveButton->setDefault(true);
    CloseButton =
        button(QStringLiteral("CloseButton"), QStringLiteral("Zamknij"), this, {266, 418, 75, 25});
    connect(PrzywrocUstawieniaButton, &QPushButton::clicked, this,
            [this] { PrzywrocUstawieniaButtonClick(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
}

// Reads the table named by the layout list into m_listCalib through the cache; while the editor is
// open, the cache reads through the kept connection.
bool TFKalibracja::bFunCalibLoadCurrentType() {
    ErrorStream& es = m_ctx.errorStream;
    // false names the user's calibration file, which the editor reads and writes; the restore also
    // asks with true for the file it copies from.
    const QString path = strFunGetCalibFilePath(es, false);
    if (path.isEmpty())
        return false; // the per-user folder is unknown: the reason is in the stream
    return m_ctx.calibration.load(es, path, TypRovedovuraComboBox->currentText(), m_listCalib);
}

// Lists the system font families; a stored name outside them still shows, because showRow sets the
// edit text directly.
void TFKalibracja::vFunCalibFillFontList() {
    FontsNameComboBox->clear();
    FontsNameComboBox->addItems(QFontDatabase::families());
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored; only a show requested by the program refills the dialog, so a restore keeps the edits
// in the controls.
void TFKalibracja::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFKalibracja::FormShow() {
    vFunCalibFillFontList();
    m_preview.vFunCalibFillAllSamples();
    // Every step while the editor is open reads and writes through one connection.
    m_ctx.calibration.keepOpen(strFunGetCalibFilePath(m_ctx.errorStream, false));
    QStringList fileTables;
    bFunCalibLoadCertList(m_ctx.errorStream, fileTables);
    const QStringList layouts = currentDocumentsFirst(fileTables);
    TypRovedovuraComboBox->clear();
    TypRovedovuraComboBox->addItems(layouts);
    // -1 leaves no layout chosen when the file lists no tables.
    TypRovedovuraComboBox->setCurrentIndex(layouts.isEmpty() ? -1 : 0);
    // What the controls showed at the last opening is gone with the refilled lists.
    m_shownLayout = m_shownObject = -1;
    // Loads the first table and shows its first object.
    TypRovedovuraComboBoxChange();
}

// On a failed read, the error is shown, and the object list, the controls and the shown indexes
// stay as they were.
void TFKalibracja::TypRovedovuraComboBoxChange() {
    if (!bFunCalibLoadCurrentType()) {
        showError(QStringLiteral("Błąd podczas próby wczytania zmiennych kalibracji.\n\n") +
                  m_ctx.errorStream.text());
        return;
    }
    QStringList objects;
    // Only rows whose name contains ZMIENNA are offered, unless bAllObjects is set: with rows
    // "ZMIENNA_1" and "RAMKA", just "ZMIENNA_1" is listed.
    for (const CalibEntry& row : std::as_const(m_listCalib))
        if (bAllObjects || row.name.contains(QLatin1String("ZMIENNA")))
            objects.append(row.name);
    VariableComboBox->clear();
    VariableComboBox->addItems(objects);
    VariableComboBox->setCurrentIndex(objects.isEmpty() ? -1 : 0);
    // Runs even with an empty list, which records -1 as the shown object.
    VariableComboBoxChange();
    m_preview.vFunCalibFillAllSamples();
}

// Copies one stored row into the controls; hasUnappliedChanges compares them against the same row
// in the same form.
void TFKalibracja::showRow(const CalibEntry& row) {
    X1Edit->setText(QString::number(row.x1));
    Y1Edit->setText(QString::number(row.y1));
    X2Edit->setText(QString::number(row.x2));
    Y2Edit->setText(QString::number(row.y2));
    FontSizeEdit->setText(QString::number(row.font_size));
    FontsNameComboBox->setEditText(row.font_name);
    // An alignment the list does not hold leaves no item chosen.
    AdjustmentComboBox->setCurrentIndex(row.font_align >= 0 && row.font_align <= 3 ? row.font_align
                                                                                   : -1);
    PogrubienieCheckBox->setChecked(row.font_style_bold != 0);
    KursywaCheckBox->setChecked(row.font_style_italic != 0);
    PodkreslenieCheckBox->setChecked(row.font_style_underline != 0);
    PrzekreslenieCheckBox->setChecked(row.font_style_strike != 0);
}

// Shows the first row with the chosen name. With no match, for instance when no object is chosen,
// the controls keep their old values, but m_shownObject becomes -1, so leaving asks nothing.
void TFKalibracja::VariableComboBoxChange() {
    const QString name = VariableComboBox->currentText();
    for (const CalibEntry& row : std::as_const(m_listCalib))
        if (row.name == name) {
            showRow(row);
            break;
        }
    // Recorded after showRow, so these indexes always name the row the controls were last filled
    // from, or -1.
    m_shownLayout = TypRovedovuraComboBox->currentIndex();
    m_shownObject = VariableComboBox->currentIndex();
    m_preview.vFunCalibShowPreview(TypRovedovuraComboBox->currentText());
}

// Returns the box's number or, after an error message naming the field, nothing.
std::optional<int> TFKalibracja::readWhole(QLineEdit* edit, const QString& field) {
    bool ok = false;
    // Surrounding spaces are ignored: " 12 " gives 12. Empty text, "12.5" and values outside the
    // int range fail.
    const int value = edit->text().trimmed().toInt(&ok);
    if (ok)
        return value;
    showError(QStringLiteral("Pole \"%1\": \"%2\" nie jest liczbą całkowitą.\n\nNic nie "
                             "zostało zapisane.")
                  .arg(field, edit->text()));
    return std::nullopt;
}

// Steps the box by delta and writes the number back; false, after an error message, when the box
// does not hold a whole number.
bool TFKalibracja::stepEdit(QLineEdit* edit, const QString& field, int delta) {
    const std::optional<int> value = readWhole(edit, field);
    if (!value)
        return false;
    // No bound applies; a step past the largest number shows it as it is, and the next
    // reading of it refuses it.
    edit->setText(QString::number(qint64(*value) + delta));
    return true;
}

// Both corners move, so the width stays the same. If X1 cannot be read, X2 is not touched; if X2
// cannot be read, X1 has already moved.
bool TFKalibracja::moveX(int delta) {
    return stepEdit(X1Edit, QStringLiteral("X1"), delta) &&
           stepEdit(X2Edit, QStringLiteral("X2"), delta);
}

bool TFKalibracja::moveY(int delta) {
    return stepEdit(Y1Edit, QStringLiteral("Y1"), delta) &&
           stepEdit(Y2Edit, QStringLiteral("Y2"), delta);
}

// The buttons only step the boxes; nothing is written until Zastosuj, whereas arrow keys in X1Edit
// write at once.
void TFKalibracja::LeftSpeedButtonClick() {
    moveX(-1);
}

void TFKalibracja::RightSpeedButtonClick() {
    moveX(+1);
}

// Up steps both Y boxes by -1 and Down by +1.
void TFKalibracja::UpSpeedButtonClick() {
    moveY(-1);
}

void TFKalibracja::DownSpeedButtonClick() {
    moveY(+1);
}

// No bound applies: Down can take the size to 0 or below.
void TFKalibracja::UpFontSizeSpeedButtonClick() {
    stepEdit(FontSizeEdit, QStringLiteral("Rozmiar czcionki"), +1);
}

void TFKalibracja::DownFontSizeSpeedButtnClick() {
    stepEdit(FontSizeEdit, QStringLiteral("Rozmiar czcionki"), -1);
}

// The name as stored, or nothing after an error message when it is too long or cannot be encoded
// in code page 1250.
std::optional<QString> TFKalibracja::storableFontName() {
    const QString name = FontsNameComboBox->currentText();
    // Length is counted in QString units: with a limit of 30, a 31-character name is refused.
    if (name.size() > CalibEntry::kMaxFontName) {
        showError(QStringLiteral("Nazwa czcionki może mieć najwyżej %1 znaków, a wpisana ma %2."
                                 "\n\nNic nie zostało zapisane.")
                      .arg(CalibEntry::kMaxFontName)
                      .arg(name.size()));
        return std::nullopt;
    }
    // The error message states that such characters cannot be saved in the calibration file, so
    // the name must encode in code page 1250.
    if (!cp1250::canEncode(name)) {
        showError(QStringLiteral("Nazwa czcionki zawiera znaki, których nie można zapisać w "
                                 "pliku kalibracji.\n\nNic nie zostało zapisane."));
        return std::nullopt;
    }
    return name;
}

// The write's result is not needed here; applyRow has already reported a failure.
void TFKalibracja::SaveButtonClick() {
    applyRow();
}

// Reads every field first, and the first field that fails stops the save with nothing written.
// After the write, successful or not, it reloads the table and shows the chosen object again, so
// after a failed write the controls hold the stored values, not the edits.
bool TFKalibracja::applyRow() {
    CalibEntry entry;
    const std::optional<int> x1 = readWhole(X1Edit, QStringLiteral("X1"));
    if (!x1)
        return false;
    const std::optional<int> y1 = readWhole(Y1Edit, QStringLiteral("Y1"));
    if (!y1)
        return false;
    const std::optional<int> x2 = readWhole(X2Edit, QStringLiteral("X2"));
    if (!x2)
        return false;
    const std::optional<int> y2 = readWhole(Y2Edit, QStringLiteral("Y2"));
    if (!y2)
        return false;
    const std::optional<int> size = readWhole(FontSizeEdit, QStringLiteral("Rozmiar czcionki"));
    if (!size)
        return false;
    const std::optional<QString> fontName = storableFontName();
    if (!fontName)
        return false;
    entry.x1 = *x1;
    entry.y1 = *y1;
    entry.x2 = *x2;
    entry.y2 = *y2;
    entry.font_size = *size;
    entry.font_name = *fontName;
    // -1 when no alignment is chosen, for instance after showRow met a stored value outside 0 to
    // 3.
    entry.font_align = AdjustmentComboBox->currentIndex();
    entry.font_style_bold = flag(PogrubienieCheckBox);
    entry.font_style_italic = flag(KursywaCheckBox);
    entry.font_style_underline = flag(PodkreslenieCheckBox);
    entry.font_style_strike = flag(PrzekreslenieCheckBox);
    // The row is matched by the object's name, so the name identifies which stored row is written.
    entry.name = VariableComboBox->currentText();

    ErrorStream& es = m_ctx.errorStream;
    const QString path = strFunGetCalibFilePath(es, false);
    // The cache takes the written row as well, so the reload below reads nothing from disk.
    const bool written =
        !path.isEmpty() &&
        m_ctx.calibration.update(es, path, TypRovedovuraComboBox->currentText(), entry);
    // The error is shown, but the reload below still runs, replacing the edited values with what
    // the file holds.
    if (!written)
        showError(QStringLiteral("Błąd podczas próby zapisania danych kalibracji.\n\n") +
                  es.text());

    const QString chosen = VariableComboBox->currentText();
    // The result is not checked: on failure, m_listCalib stays as the load left it.
    bFunCalibLoadCurrentType();
    // findText gives -1 when the object is no longer in the list, which leaves no object shown.
    VariableComboBox->setCurrentIndex(VariableComboBox->findText(chosen, Qt::MatchExactly));
    VariableComboBoxChange();
    return written;
}

// Compares the controls with the first stored row of the shown name, in text form: "012" in X1
// against a stored 12 counts as a change.
bool TFKalibracja::hasUnappliedChanges() const {
    const QString name = VariableComboBox->currentText();
    const auto row = std::find_if(m_listCalib.cbegin(), m_listCalib.cend(),
                                  [&](const CalibEntry& e) { return e.name == name; });
    if (VariableComboBox->currentIndex() < 0 || row == m_listCalib.cend())
        return false; // no object shown: nothing to apply
    // A box differs when its text is not exactly the decimal form of the stored value, so
    // surrounding spaces also count.
    const auto differs = [](const QLineEdit* edit, int stored) {
        return edit->text() != QString::number(stored);
    };
    const auto flagDiffers = [](const QCheckBox* box, int stored) {
        return box->isChecked() != (stored != 0);
    };
    // Normalised as in showRow, so a stored alignment outside 0 to 3, shown as no item, is not
    // taken for a change.
    const int align = row->font_align >= 0 && row->font_align <= 3 ? row->font_align : -1;
    return differs(X1Edit, row->x1) || differs(Y1Edit, row->y1) || differs(X2Edit, row->x2) ||
           differs(Y2Edit, row->y2) || differs(FontSizeEdit, row->font_size) ||
           FontsNameComboBox->currentText() != row->font_name ||
           AdjustmentComboBox->currentIndex() != align ||
           flagDiffers(PogrubienieCheckBox, row->font_style_bold) ||
           flagDiffers(KursywaCheckBox, row->font_style_italic) ||
           flagDiffers(PodkreslenieCheckBox, row->font_style_underline) ||
           flagDiffers(PrzekreslenieCheckBox, row->font_style_strike);
}

// Arrow keys move both corners by one and then write the row; any other key is left to the edit
// alone.
void TFKalibracja::X1EditKeyDown(int key) {
    bool moved = false;
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        moved = moveX(key == Qt::Key_Left ? -1 : +1);
    else if (key == Qt::Key_Up || key == Qt::Key_Down)
        moved = moveY(key == Qt::Key_Up ? -1 : +1);
    else
        return;
    // A box that could not be moved is not written either.
    if (moved)
        SaveButtonClick();
    // Focus comes back to X1Edit after each arrow key, also after an error message.
    X1Edit->setFocus();
}

// A filter runs before the edit handles the key, so the move reads X1Edit before the edit itself
// reacts.
bool TFKalibracja::eventFilter(QObject* watched, QEvent* event) {
    if (watched == X1Edit && event->type() == QEvent::KeyPress)
        X1EditKeyDown(static_cast<QKeyEvent*>(event)->key());
    return QDialog::eventFilter(watched, event); // the edit moves its caret as well
}

// After confirmation, copies the original calibration file over the user's one. Whatever the
// answer, the current layout is then read again and shown.
void TFKalibracja::PrzywrocUstawieniaButtonClick() {
    if (dialogs().message(QStringLiteral("Czy na pewno chcesz przywrócić oryginalne ustawienia ?"),
                          QStringLiteral("Przywracanie"), MsgIcon::None,
                          MsgButtons::YesNoDefaultNo) == MsgResult::Yes) {
        ErrorStream& es = m_ctx.errorStream;
        const QString source = strFunGetCalibFilePath(es, true);
        const QString target = strFunGetCalibFilePath(es, false);
        // The copy replaces the file in one step: a failure leaves the user's calibration whole.
        const int rc = source.isEmpty() || target.isEmpty()
                           ? ENOENT
                           : fileops::copyFile(source, target, false);
        // A missing path is reported with ENOENT, like a failed copy. The cache is emptied in
        // either case, so the next load reads the file from disk.
        m_ctx.calibration.forget();
        if (rc != 0) {
            es.clear();
            es << QStringLiteral("Błąd podczas próby przywrócenia oryginalnego pliku kalibracji."
                                 "\nŹródło: ")
               << source << QStringLiteral("\nCel: ") << target;
            vFunSqlWriteLog(es, QStringLiteral("PrzywrocUstawieniaButtonClick()"));
            showError(es.text() + QStringLiteral("\nKod błędu: ") + QString::number(rc) +
                      QStringLiteral("\n\nUstawienia kalibracji nie zostały zmienione."));
        }
    }
    // Runs after "Nie" as well, refilling the object list and the controls from the file, so
    // unapplied edits are dropped without a question.
    TypRovedovuraComboBoxChange();
}

// True when the controls may be refilled or the dialog may close. "Tak" allows it only when the
// row was written, "Nie" drops the edits, and Cancel keeps everything. The lists are left on the
// shown object, and callers set the new choice afterwards.
bool TFKalibracja::mayLeaveShownObject() {
    if (m_shownObject < 0)
        return true; // no object shown: nothing to apply
    // The lists may already show the user's new choice (or a layout that could not be read):
    // the question and "Tak" concern the object whose values the controls hold.
    TypRovedovuraComboBox->setCurrentIndex(m_shownLayout);
    VariableComboBox->setCurrentIndex(m_shownObject);
    // Nothing differs from the stored row, so no question is asked.
    if (!hasUnappliedChanges())
        return true;
    // Cancel is the default button: Enter neither writes the row nor drops the changes.
    const MsgResult answer = dialogs().message(
        QStringLiteral("Zmiany obiektu \"%1\" nie zostały zastosowane.\n\nCzy chcesz je "
                       "zastosować ?")
            .arg(VariableComboBox->currentText()),
        windowTitle(), MsgIcon::Question, MsgButtons::YesNoCancel);
    if (answer == MsgResult::Cancel)
        return false;
    // A change the user wanted kept that could not be written keeps the object shown.
    return answer == MsgResult::No || applyRow();
}

// The student list is reloaded only on this path, not on Escape or the window's close.
void TFKalibracja::CloseButtonClick() {
    if (!mayLeaveShownObject())
        return;
    if (m_reloadStudentList)
        m_reloadStudentList();
    accept();
}

// Overrides the dialog's reject, so Escape and the close button also ask about unapplied changes
// before the dialog goes.
void TFKalibracja::reject() {
    // Escape and the window's close come here.
    if (mayLeaveShownObject())
        QDialog::reject();
}

// Releases the kept connection, then paints pages 0 and 1 white with a black frame and tells the
// view about each changed page.
void TFKalibracja::FormClose() {
    m_ctx.calibration.release();
    // Without a view there are no page images to repaint.
    if (!m_ctx.view)
        return;
    for (int index : {0, 1}) {
        QImage& image = m_ctx.view->pageImage(index);
        if (image.isNull())
            continue;
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        // Width and height minus one keep the one-pixel frame's right and bottom edges inside the
        // image.
        painter.drawRect(QRect(0, 0, image.width() - 1, image.height() - 1));
        painter.end();
        m_ctx.view->pageImageChanged(index);
    }
}

} // namespace morv::render
