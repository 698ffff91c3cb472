#include "print/print_dialog.h"

#include "platform/dialogs.h"
#include "platform/link_failure.h"
#include "print/margin_steps.h"
#include "print/print_backend.h"
#include "print/print_job.h"
#include "print/print_page_source.h"
#include "store/paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace morv {
namespace {

QLabel* label(QWidget* parent, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QComboBox* dropDown(QWidget* parent, const char* name, const QStringList& items, QRect geometry) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setGeometry(geometry);
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setGeometry(geometry);
    return b;
}

Qt::ArrowType arrowOf(MarginStep step) {
    switch (step) {
    case MarginStep::Up:
    case MarginStep::Taller:
        return Qt::UpArrow;
    case MarginStep::Down:
    case MarginStep::Shorter:
        return Qt::DownArrow;
    case MarginStep::Left:
    case MarginStep::Wider:
        return Qt::LeftArrow;
    case MarginStep::Right:
    case MarginStep::Narrower:
        return Qt::RightArrow;
    }
    return Qt::NoArrow;
}

// Where each button sits in its group box.
QPoint placeOf(MarginStep step) {
    switch (step) {
    case MarginStep::Up:
        return {118, 20};
    case MarginStep::Left:
        return {92, 46};
    case MarginStep::Down:
        return {118, 72};
    case MarginStep::Right:
        return {144, 46};
    case MarginStep::Wider:
        return {88, 18};
    case MarginStep::Narrower:
        return {114, 18};
    case MarginStep::Taller:
        return {214, 18};
    case MarginStep::Shorter:
        return {240, 18};
    }
    return {};
}

bool isMove(MarginStep step) {
    return step == MarginStep::Up || step == MarginStep::Left || step == MarginStep::Down ||
           step == MarginStep::Right;
}

int fieldValue(const QLineEdit* edit) {
    bool ok = false;
    const int v = edit->text().toInt(&ok);
    return ok ? v : 0;
}

void selectIndex(QComboBox* box, int index) {
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// Marks the printer box's entry of a chosen output file.
const QVariant kFileItemData = QStringLiteral("morvaldin-output-file");

// A sheet of paper in whole millimetres, as the page rectangles measure it.
struct MmSize {
    Millimetres width, height;
};

// The sheet of the paper and orientation boxes; none when either leaves the printer its own.
std::optional<MmSize> paperSize(const PrinterSettings& settings) {
    if (!settings.paper || !settings.orientation)
        return std::nullopt;
    const QSize portrait = QPageSize(*settings.paper).size(QPageSize::Millimeter).toSize();
    const Millimetres narrow{portrait.width()}, tall{portrait.height()};
    if (*settings.orientation == QPageLayout::Landscape)
        return MmSize{tall, narrow};
    return MmSize{narrow, tall};
}

// How far a page rectangle may reach beyond the sheet before it counts as made for another
// paper: the arrow buttons' nudges that fit a print onto a printer's blank stay well within it.
constexpr int kPaperToleranceMm = 10;

// False when the rectangle cannot lie on the sheet: larger than it, or off it, by more than
// the tolerance.
bool rectOnPaper(const MmRect& r, const MmSize& paper) {
    const auto within = [](Millimetres a, Millimetres b, Millimetres end) {
        const long long low = std::min(a.value, b.value), high = std::max(a.value, b.value);
        return low >= -kPaperToleranceMm && high <= end.value + kPaperToleranceMm &&
               high - low <= end.value + kPaperToleranceMm;
    };
    return within(r.left, r.right, paper.width) && within(r.top, r.bottom, paper.height);
}

// "1", "1 i 3", "1, 2 i 3".
QString pageNumbers(const QList<int>& pages) {
    QString out;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            out += i + 1 == pages.size() ? QStringLiteral(" i ") : QStringLiteral(", ");
        out += QString::number(pages[i]);
    }
    return out;
}

// "A4 w układzie pionowym"; the settings name both.
QString paperName(const PrinterSettings& settings) {
    return (*settings.paper == QPageSize::A3 ? QStringLiteral("A3") : QStringLiteral("A4")) +
           (*settings.orientation == QPageLayout::Landscape
                ? QStringLiteral(" w układzie poziomym")
                : QStringLiteral(" w układzie pionowym"));
}

// presetPaper: the paper the chosen preset was made for, when it is not the chosen one.
QString paperQuestion(const PrinterSettings& settings, const QList<int>& pages,
                      const std::optional<PrinterSettings>& presetPaper) {
    QString what;
    if (!pages.isEmpty()) {
        const QString clause =
            pages.size() == 1
                ? QStringLiteral("pole wydruku strony %1 wychodzi poza kartkę i ta część strony "
                                 "nie zostanie wydrukowana")
                : QStringLiteral("pola wydruku stron %1 wychodzą poza kartkę i te części stron "
                                 "nie zostaną wydrukowane");
        what = QStringLiteral("Ustawienia druku ( marginesy ) nie pasują do papieru ") +
               paperName(settings) + QStringLiteral(": ") + clause.arg(pageNumbers(pages)) +
               QStringLiteral(".");
    } else {
        what = QStringLiteral("Ustawienia druku ( marginesy ) są przygotowane do papieru ") +
               paperName(*presetPaper) + QStringLiteral(", a wybrany jest papier ") +
               paperName(settings) + QStringLiteral(".");
    }
    return what + QStringLiteral("\nPapier wybiera się w \"Ustawienia druku\": \"Właściwości\", "
                                 "\"Rozmiar strony\"; albo wybierz ustawienia marginesów do tego "
                                 "papieru.\n\nCzy mimo to chcesz drukować ?");
}

// How many texts the question names, and how much of each.
constexpr qsizetype kOverflowsNamed = 10;
constexpr qsizetype kOverflowBeginning = 30;

QString overflowQuestion(const TextOverflowList& overflows) {
    QStringList lines;
    for (const TextOverflow& o : overflows) {
        const QString text = o.text.trimmed();
        const QString beginning = text.size() > kOverflowBeginning
                                      ? text.left(kOverflowBeginning) + QStringLiteral("...")
                                      : text;
        const QString line =
            QStringLiteral("strona %1: \"%2\"").arg(QString::number(o.page), beginning);
        if (!lines.contains(line))
            lines << line;
    }
    QString named = QStringList(lines.mid(0, kOverflowsNamed)).join(QLatin1Char('\n'));
    if (lines.size() > kOverflowsNamed)
        named += QStringLiteral("\n...\n( wszystkich takich tekstów: %1 )").arg(lines.size());
    return QStringLiteral("Te teksty nie mieszczą się w swoich polach: zostaną wydrukowane "
                          "ucięte albo wyjdą poza swoje pola.\n\n") +
           named +
           QStringLiteral("\n\nSkróć je w formularzu albo popraw ich pola w kalibracji.\n\n"
                          "Czy mimo to chcesz drukować ?");
}

const char* const kEdgeNames[3][4] = {
    {"Strona1LewyEdit", "Strona1GornyEdit", "Strona1PrawyEdit", "Strona1DolnyEdit"},
    {"Strona2LewyEdit", "Strona2GornyEdit", "Strona2PrawyEdit", "Strona2DolnyEdit"},
    {"Strona3LewyEdit", "Strona3GornyEdit", "Strona3PrawyEdit", "Strona3DolnyEdit"},
};

} // namespace

TFDrukuj::TFDrukuj(PrintBackend& backend, PrintPageSource& pages, ErrorStream& es, QWidget* parent)
    : QDialog(parent), m_backend(backend), m_pages(pages), m_es(es) {
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    setObjectName(QStringLiteral("FDrukuj"));
    setWindowTitle(QStringLiteral("Drukowanie"));
    setFixedSize(834, 313);
    buildControls();
}

TFDrukuj::~TFDrukuj() = default;

void TFDrukuj::buildControls() {
    label(this, QStringLiteral("Nazwa drukarki:"), 8, 6);
    m_printers = dropDown(this, "DrukarkiComboBox", {}, {8, 22, 300, 24});
    connect(m_printers, &QComboBox::activated, this, [this] { DrukarkiComboBoxChange(); });

    label(this, QStringLiteral("Tryb druku ( duplex )"), 318, 6);
    m_duplex = dropDown(this, "DuplexComboBox",
                        {QStringLiteral("Wyłączony"), QStringLiteral("Duplex pionowo"),
                         QStringLiteral("Duplex poziomo")},
                        {318, 22, 150, 24});
    m_duplex->setEnabled(false);

    m_rotate = new QCheckBox(QStringLiteral("obróć drugą stronę o 180 stopni"), this);
    m_rotate->setObjectName(QStringLiteral("cbRotateSecondPage"));
    m_rotate->setGeometry(478, 24, 220, 20);
    m_rotate->setEnabled(false);

    auto* setup =
        button(this, "btnPrinterSettings", QStringLiteral("Ustawienia druku"), {704, 20, 122, 28});
    connect(setup, &QPushButton::clicked, this, [this] { btnPrinterSettingsClick(); });

    // Paper and orientation come from the presets and the setup dialog only: the boxes lie
    // beyond the visible area and are never shown.
    label(this, QStringLiteral("Rozmiar strony"), 845, 6)->hide();
    m_pageSize = dropDown(this, "PageSizeComboBox", {QStringLiteral("A3"), QStringLiteral("A4")},
                          {845, 22, 172, 24});
    m_pageSize->hide();
    label(this, QStringLiteral("Układ strony"), 845, 50)->hide();
    m_orientation =
        dropDown(this, "PageOrientationComboBox",
                 {QStringLiteral("poziomy"), QStringLiteral("pionowy")}, {845, 66, 172, 24});
    m_orientation->hide();

    label(this, QStringLiteral("Ustawienia druku ( marginesy )"), 8, 52);
    m_presets = dropDown(this, "MarginesyComboBox", {}, {8, 68, 300, 24});
    connect(m_presets, &QComboBox::activated, this, [this] { MarginesyComboBoxChange(); });
    auto* save = button(this, "SaveNewSettingsButton",
                        QStringLiteral("Zapisz jako nowe ustawienia"), {318, 66, 184, 28});
    connect(save, &QPushButton::clicked, this, [this] { SaveNewSettingsButtonClick(); });
    auto* del =
        button(this, "DeleteSettingsButton", QStringLiteral("Usuń ustawienia"), {508, 66, 110, 28});
    connect(del, &QPushButton::clicked, this, [this] { DeleteSettingsButtonClick(); });
    auto* reset = button(this, "ResetButton", QStringLiteral("Przywróć oryginalne ustawienia"),
                         {624, 66, 202, 28});
    connect(reset, &QPushButton::clicked, this, [this] { ResetButtonClick(); });

    for (int page = 1; page <= 3; ++page)
        buildPageGroups(page, 8 + (page - 1) * 276);

    auto* help = button(this, "PomocButton", QStringLiteral("Pomoc"), {8, 279, 90, 28});
    connect(help, &QPushButton::clicked, this, [this] { PomocButtonClick(); });
    auto* print = button(this, "DrukujButton", QStringLiteral("Drukuj"), {640, 279, 90, 28});
    connect(print, &QPushButton::clicked, this, [this] { DrukujButtonClick(); });
    auto* cancel = button(this, "AnulujButton", QStringLiteral("Anuluj"), {736, 279, 90, 28});
    connect(cancel, &QPushButton::clicked, this, [this] { AnulujButtonClick(); });
}

void TFDrukuj::buildPageGroups(int page, int x) {
    const QString n = QString::number(page);
    // The third position box has no blank after its number, as the form always had.
    const QString positionCaption = QStringLiteral(" Pozycjonowanie wydruku str ") + n +
                                    (page == 3 ? QString() : QStringLiteral(" "));
    auto* position = new QGroupBox(positionCaption, this);
    position->setGeometry(x, 102, 270, 100);
    auto* size = new QGroupBox(QStringLiteral(" Szerokość / wysokość wydruku str ") + n, this);
    size->setGeometry(x, 206, 270, 48);
    label(size, QStringLiteral("Szerokość"), 8, 22);
    label(size, QStringLiteral("Wysokość"), 148, 22);

    // Left, top, right and bottom fields around the cross of arrows.
    const QRect fieldPlaces[4] = {
        {20, 46, 60, 22}, {150, 20, 60, 22}, {176, 46, 60, 22}, {150, 72, 60, 22}};
    for (int edge = 0; edge < 4; ++edge) {
        auto* e = new QLineEdit(QStringLiteral("0"), position);
        e->setObjectName(QString::fromLatin1(kEdgeNames[page - 1][edge]));
        e->setReadOnly(true);
        e->setEnabled(false);
        e->setGeometry(fieldPlaces[edge]);
        m_edges[page - 1][edge] = e;
    }

    for (const MarginButton& b : marginButtons()) {
        if (b.page != page)
            continue;
        auto* t = new QToolButton(isMove(b.step) ? position : size);
        t->setObjectName(QStringLiteral("SpeedButton") + QString::number(b.number));
        t->setArrowType(arrowOf(b.step));
        t->setGeometry(QRect(placeOf(b.step), QSize(24, 22)));
        const int number = b.number;
        connect(t, &QToolButton::clicked, this, [this, number] { SpeedButtonClick(number); });
    }
}

int TFDrukuj::execModal() {
    FormShow();
    return dialogs().execModal(*this);
}

void TFDrukuj::FormShow() {
    // A file chosen in the setup dialog serves the one job it was chosen for: every showing
    // starts on the printer again, so that the next document never replaces that file unseen.
    m_outputFile.clear();
    m_copies = 1;
    m_printers->clear();
    m_printers->addItems(m_backend.printerNames());
    if (!m_printerChosen) {
        m_currentPrinter = m_backend.defaultPrinterName();
        m_printerChosen = true;
    }
    selectCurrentPrinter();
    bFunPrintLoadPresets();
    vFunPrintUpdateDuplex();
    // The dialog opens in the middle of the screen, wherever the main window stands.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFDrukuj::selectCurrentPrinter() {
    // A file chosen in the setup dialog stands as the last entry of the printer box, so the
    // dialog always shows where the job will go.
    const int fileItem = m_printers->findData(kFileItemData);
    if (m_outputFile.isEmpty()) {
        if (fileItem >= 0)
            m_printers->removeItem(fileItem);
        m_printers->setCurrentIndex(m_printers->findText(m_currentPrinter, Qt::MatchExactly));
        return;
    }
    const QString caption = QStringLiteral("Plik PDF: ") + m_outputFile;
    if (fileItem >= 0)
        m_printers->setItemText(fileItem, caption);
    else
        m_printers->addItem(caption, kFileItemData);
    m_printers->setCurrentIndex(m_printers->findData(kFileItemData));
}

void TFDrukuj::DrukarkiComboBoxChange() {
    if (m_printers->currentData() == kFileItemData)
        return;
    m_outputFile.clear();
    m_currentPrinter = m_printers->currentText();
    selectCurrentPrinter();
    vFunPrintUpdateDuplex();
}

void TFDrukuj::vFunPrintUpdateDuplex() {
    if (m_outputFile.isEmpty() && m_backend.canDuplex(m_currentPrinter)) {
        m_duplex->setEnabled(true);
        m_rotate->setEnabled(true);
        return;
    }
    m_duplex->setCurrentIndex(0);
    m_duplex->setEnabled(false);
    m_rotate->setEnabled(false);
}

PrinterSettings TFDrukuj::boxSettings() const {
    PrinterSettings s = printerSettingsFromBoxes(
        m_orientation->currentIndex(), m_pageSize->currentIndex(), m_duplex->currentIndex());
    s.copies = m_copies;
    return s;
}

void TFDrukuj::btnPrinterSettingsClick() {
    const std::optional<PrinterSetupResult> r =
        m_backend.runSetupDialog(m_currentPrinter, boxSettings(), this);
    if (!r)
        return;
    if (r->orientationIndex)
        m_orientation->setCurrentIndex(*r->orientationIndex);
    if (r->duplexIndex)
        m_duplex->setCurrentIndex(*r->duplexIndex);
    if (r->paperIndex)
        m_pageSize->setCurrentIndex(*r->paperIndex);
    m_duplex->setEnabled(r->duplexAvailable);
    m_rotate->setEnabled(r->duplexAvailable);
    m_outputFile = r->outputFile;
    m_copies = std::max(1, r->copies);
    if (m_outputFile.isEmpty() || !r->printer.isEmpty())
        m_currentPrinter = r->printer;
    selectCurrentPrinter();
}

void TFDrukuj::PomocButtonClick() {
    const QString dir = strFunGetMainDirPath(m_es);
    if (dir.isEmpty())
        return;
    const QUrl manual = QUrl::fromLocalFile(dir + QLatin1Char('/') + kManualFileName);
    if (!openUrl(manual))
        showWarning(linkFailureText(manual), QStringLiteral("Uwaga"));
}

MmRect TFDrukuj::pageRect(int page) const {
    const auto& e = m_edges[page - 1];
    return MmRect{Millimetres{fieldValue(e[0])}, Millimetres{fieldValue(e[1])},
                  Millimetres{fieldValue(e[2])}, Millimetres{fieldValue(e[3])}};
}

void TFDrukuj::setPageRect(int page, const MmRect& r) {
    auto& e = m_edges[page - 1];
    e[0]->setText(QString::number(r.left.value));
    e[1]->setText(QString::number(r.top.value));
    e[2]->setText(QString::number(r.right.value));
    e[3]->setText(QString::number(r.bottom.value));
}

bool TFDrukuj::secondSideConfirmed() {
    if (iPageCount != 3 || !rectsOverlap(pageRect(2), pageRect(3)))
        return true;
    // Pages 2 and 3 share the second side of the sheet; overlapping rectangles print one over
    // the other and spoil the blank.
    return askYesNoDefaultNo(
        QStringLiteral("Strony 2 i 3 dokumentu zostaną wydrukowane na siebie: ich pola wydruku "
                       "na drugiej stronie kartki nakładają się.\nDo świadectwa złożonego z "
                       "arkusza A3 wybierz ustawienia \"") +
            kFoldedCertificatePreset + QStringLiteral("\".\n\nCzy mimo to chcesz drukować ?"),
        QStringLiteral("Drukowanie"), MsgIcon::Warning);
}

bool TFDrukuj::paperConfirmed() {
    const PrinterSettings settings = boxSettings();
    const std::optional<MmSize> paper = paperSize(settings);
    if (!paper)
        return true; // the printer's own paper: nothing to compare with
    QList<int> outside;
    for (int page = 1; page <= (iPageCount == 3 ? 3 : 1); ++page)
        if (!rectOnPaper(pageRect(page), *paper))
            outside << page;
    // The paper chosen in the setup dialog is not the one the preset was made for: the blank
    // lies on a sheet it was not meant for even where every rectangle fits.
    std::optional<PrinterSettings> presetPaper;
    if (m_presetPaper) {
        const PrinterSettings p =
            printerSettingsFromBoxes(m_presetPaper->second, m_presetPaper->first, 0);
        if (p.paper && p.orientation &&
            (p.paper != settings.paper || p.orientation != settings.orientation))
            presetPaper = p;
    }
    if (outside.isEmpty() && !presetPaper)
        return true;
    // A rectangle off the sheet prints that part of the page nowhere: the folded certificate's
    // A3 rectangles on an A4 sheet give a blank page and lose another.
    return askYesNoDefaultNo(paperQuestion(settings, outside, presetPaper),
                             QStringLiteral("Drukowanie"), MsgIcon::Warning);
}

bool TFDrukuj::outputFileConfirmed() {
    if (m_outputFile.isEmpty() || !QFileInfo::exists(m_outputFile))
        return true;
    // The file may hold an earlier document that nothing else keeps.
    return askYesNoDefaultNo(QStringLiteral("Plik \"") + QDir::toNativeSeparators(m_outputFile) +
                                 QStringLiteral("\" już istnieje.\n\nCzy chcesz go zastąpić ?"),
                             QStringLiteral("Drukowanie"), MsgIcon::Warning);
}

bool TFDrukuj::overflowConfirmed() {
    const TextOverflowList overflows = m_pages.textOverflows();
    if (overflows.isEmpty())
        return true;
    // An official document must not go out with a text silently cut or running into the next
    // field.
    return askYesNoDefaultNo(overflowQuestion(overflows), QStringLiteral("Drukowanie"),
                             MsgIcon::Warning);
}

void TFDrukuj::DrukujButtonClick() {
    if (!paperConfirmed() || !secondSideConfirmed() || !overflowConfirmed() ||
        !outputFileConfirmed())
        return;
    const PrinterSettings settings = boxSettings();
    std::unique_ptr<PrintSession> session;
    if (!m_outputFile.isEmpty()) {
        // Only into the file the user chose, never onto a printer.
        session = openFileSession(m_es, m_backend, m_outputFile, settings);
    } else {
        // The chosen entry becomes the program's printer; with none chosen, the system's
        // default.
        m_currentPrinter = m_printers->currentIndex() >= 0 ? m_printers->currentText()
                                                           : m_backend.defaultPrinterName();
        session = bFunSetPrinterDocProp(m_es, m_backend, m_currentPrinter, settings);
    }
    if (!session) {
        showError(m_es.text());
        return;
    }
    PrintJobRequest request;
    request.pageCount = iPageCount;
    request.rects = {pageRect(1), pageRect(2), pageRect(3)};
    request.duplex = m_duplex->isEnabled() && m_duplex->currentIndex() > 0;
    request.turnSecondSide = m_rotate->isEnabled() && m_rotate->isChecked();
    request.copies = m_copies;
    const bool printed = printDocument(m_es, *session, m_pages, request);
    session.reset();
    if (!printed) {
        showError(m_es.text());
        return;
    }
    accept();
}

void TFDrukuj::AnulujButtonClick() {
    reject();
}

void TFDrukuj::SpeedButtonClick(int number) {
    for (const MarginButton& b : marginButtons()) {
        if (b.number != number)
            continue;
        if (const std::optional<MmRect> moved =
                applyMarginStep(pageRect(b.page), b.step, b.refusedAt))
            setPageRect(b.page, *moved);
        return;
    }
}

void TFDrukuj::applyPreset(const MarginPreset& p) {
    setPageRect(1, {{p.Page1X1}, {p.Page1Y1}, {p.Page1X2}, {p.Page1Y2}});
    setPageRect(2, {{p.Page2X1}, {p.Page2Y1}, {p.Page2X2}, {p.Page2Y2}});
    setPageRect(3, {{p.Page3X1}, {p.Page3Y1}, {p.Page3X2}, {p.Page3Y2}});
    selectIndex(m_pageSize, p.A4);
    selectIndex(m_orientation, p.Portrait);
    m_presetPaper = {p.A4, p.Portrait};
}

} // namespace morv
