/*
 * Builds the program's main window: a path label on top, and a splitter with the student tree
 * beside three scrollable page tabs. It adds a toolbar, the main menu and the tree's context menu,
 * all wired from static tables to member handlers, with the Command type rejecting a null handler
 * at compile time. The constructor creates the widgets before the code that reads them, then hands
 * the three tabs to a MainPreview that becomes the render context's view. It keeps the render
 * options in step with the toolbar's three check boxes. It also starts a periodic backup timer,
 * prepares an update timer and a document check, and mirrors the mouse wheel onto all three page
 * scroll boxes.
 */
#include "app/main_window.h"

#include "app/document_check.h"
#include "app/main_preview.h"
#include "app/student_tree_widget.h"
#include "app/tool_icons.h"
#include "app/update/update_service.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include "platform/dialogs.h"

namespace morv {
namespace {

using Handler = void (TFGlowna::*)();

// The command of a menu item or a tool button. An entry cannot be written without one: a null
// command does not compile, so no item of the tables can be shown that does nothing.
class Command {
public:
    // consteval makes every construction a compile-time evaluation, and reaching the throw there
    // is not a constant expression, so a table entry with a null member pointer fails to compile.
    consteval Command(Handler handler) : m_handler(handler) {
        if (!handler)
            throw "every menu item and tool button has its command";
    }
    // A literal nullptr would otherwise convert to Handler; this deleted overload is the exact
    // match, so it is chosen and rejected.
    Command(std::nullptr_t) = delete;
    Handler handler() const { return m_handler; }

private:
    Handler m_handler;
};

// 600000 ms, that is, one backup tick every ten minutes.
constexpr int kBackupInterval = 600000;
// 1000 ms: the update timer ticks once a second while it runs.
constexpr int kUpdateTimerInterval = 1000;

// One entry of kMenu; buildMenus opens a new top-level menu at each entry whose menu is set and
// adds the other entries to the last menu opened.
struct MenuItem {
    const char16_t* menu; // set on the first item of a menu
    const char16_t* text;
    const char* objectName;
    Command command;
    // When true, a separator goes into the menu before this item.
    bool separatorBefore;
};

// The main menu, in display order.
const MenuItem kMenu[] = {
    {u"Plik", u"Nowy plik", "Nowyplik1", &TFGlowna::NowyPlikToolButtonClick, false},
    {nullptr, u"Otwórz plik", "Otwrzplik1", &TFGlowna::OtworzPlikToolButtonClick, false},
    {nullptr, u"Otwórz plik kopii zapasowej", "Otwrzplikkopiizapasowej1",
     &TFGlowna::Otwrzplikkopiizapasowej1Click, false},
    {nullptr, u"Importuj", "Importuj1", &TFGlowna::Importuj1Click, false},
    {nullptr, u"Zapisz", "Zapisz1", &TFGlowna::Zapisz1Click, true},
    {nullptr, u"Zapisz jako", "Zapiszjako1", &TFGlowna::Zapiszjako1Click, false},
    {nullptr, u"Szablon danych szkoły", "Szablondanychszkoy1", &TFGlowna::Szablondanychszkoy1Click,
     true},
    {nullptr, u"Koniec", "Koniec1", &TFGlowna::Koniec1Click, true},
    {u"Uczniowie", u"Dodaj nowego ucznia", "Dodajnowegoucznia1",
     &TFGlowna::DodajUczniaToolButtonClick, false},
    {nullptr, u"Edytuj dane wybranego ucznia", "Edytujdanewybranegoucznia1",
     &TFGlowna::EdytujDaneUczniaToolButtonClick, false},
    {nullptr, u"Usuń wybranego ucznia", "Usuwybranegoucznia1", &TFGlowna::UsunUczniaToolButtonClick,
     false},
    {u"Świadectwa", u"Edytuj wybrane świadectwo / dokument", "Edytujwybraneswiadectwo1",
     &TFGlowna::EdytujSwiadectwoToolButtonClick, false},
    {nullptr, u"Drukuj wybrane świadectwo", "Drukujwybraneswiadectwo1",
     &TFGlowna::DrukujToolButtonClick, false},
    {u"Ustawienia", u"Formatowanie podstawowe ( tylko zmienne )",
     "Formatowaniewiadectwapodstawowe1", &TFGlowna::Formatowaniewiadectwapodstawowe1Click, false},
    {nullptr, u"Formatowanie zaawansowane ( wszystkie obiekty )", "Ustawieniaczcionki1",
     &TFGlowna::Ustawieniaczcionki1Click, false},
    {nullptr, u"Eksportuj ustawienia kalibracji", "Eksportujustawieniakalibracji1",
     &TFGlowna::Eksportujustawieniakalibracji1Click, true},
    {nullptr, u"Importuj ustawienia kalibracji", "Importujustawieniakalibracji1",
     &TFGlowna::Importujustawieniakalibracji1Click, false},
    {u"Pomoc", u"O programie", "Oprogramie1", &TFGlowna::Oprogramie1Click, false},
    {nullptr, u"Sprawdź czy jest nowa wersja", "Sprawdczyjestnowawersja1",
     &TFGlowna::Sprawdczyjestnowawersja1Click, false},
    {nullptr, u"Instrukcja obsługi", "Instrukcjaobsugi1", &TFGlowna::Instrukcjaobsugi1Click, true},
    {nullptr, u"Wyślij wiadomość", "Wylijwiadomo1", &TFGlowna::KontaktButtonClick, true},
    {nullptr, u"Logi programu", "Logiprogramu1", &TFGlowna::Logiprogramu1Click, true},
    {nullptr, u"Strona domowa programu", "StronaDomowa1", &TFGlowna::StronaDomowa1Click, true},
};

// One button of kTools, added to ToolBar1 in table order by buildToolBar.
struct ToolItem {
    const char* objectName;
    const char16_t* hint;
    const char* themeIcon; // the desktop theme's icon of the same meaning; empty: ours only
    ToolPicture picture;   // drawn by the program where the desktop's theme has no icon
    Command command;
    bool separatorBefore;
};

// The toolbar buttons in display order; several share a handler with a menu item, for example
// SaveButton and Zapisz1 both run Zapisz1Click.
const ToolItem kTools[] = {
    {"NowyPlikToolButton", u"Nowy plik świadectw", "document-new", ToolPicture::NewFile,
     &TFGlowna::NowyPlikToolButtonClick, false},
    {"OtworzPlikToolButton", u"Otwórz plik z świadectwami", "document-open", ToolPicture::OpenFile,
     &TFGlowna::OtworzPlikToolButtonClick, false},
    {"SaveButton", u"Zapisz", "document-save", ToolPicture::Save, &TFGlowna::Zapisz1Click, false},
    {"ToolButton11", u"Szablon danych szkoły", "", ToolPicture::SchoolTemplate,
     &TFGlowna::Szablondanychszkoy1Click, true},
    {"DodajUczniaToolButton", u"Dodaj nowego ucznia", "contact-new", ToolPicture::AddStudent,
     &TFGlowna::DodajUczniaToolButtonClick, true},
    {"EdytujDaneUczniaToolButton", u"Edytuj dane wybranego ucznia", "", ToolPicture::EditStudent,
     &TFGlowna::EdytujDaneUczniaToolButtonClick, false},
    {"UsunUczniaToolButton", u"Usuń dane wybranego ucznia", "", ToolPicture::DeleteStudent,
     &TFGlowna::UsunUczniaToolButtonClick, false},
    {"EdytujSwiadectwoToolButton", u"Edytuj wybrane świadectwo / dokument", "",
     ToolPicture::EditDocument, &TFGlowna::EdytujSwiadectwoToolButtonClick, true},
    {"DrukujToolButton", u"Drukuj świadectwo / dokument", "document-print", ToolPicture::Print,
     &TFGlowna::DrukujToolButtonClick, false},
    {"PomocToolButton", u"Pomoc", "help-contents", ToolPicture::Help,
     &TFGlowna::Instrukcjaobsugi1Click, true},
    {"KontaktButton", u"Wyślij wiadomość", "mail-send", ToolPicture::Message,
     &TFGlowna::KontaktButtonClick, false},
};

// Turns the tables' UTF-16 literals into QString, so captions with Polish letters such as "Usuń"
// come through as written.
QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

// Adds one tab holding a scroll area around an empty label and returns the scroll area. The label
// comes back through image, which the caller later passes to MainPreview.
QScrollArea* makePage(QTabWidget* tabs, const QString& caption, const QString& scrollName,
                      const QString& imageName, QLabel*& image) {
    auto* scroll = new QScrollArea(tabs);
    scroll->setObjectName(scrollName);
    // Not resizable: the label keeps the size of its picture, so a page larger than the tab
    // scrolls instead of being squeezed.
    scroll->setWidgetResizable(false);
    image = new QLabel;
    image->setObjectName(imageName);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // setWidget makes the scroll area the label's parent, so the label created without a parent is
    // owned from here on.
    scroll->setWidget(image);
    tabs->addTab(scroll, caption);
    return scroll;
}

} // namespace

// The order of steps matters. The widgets must exist before the path connection and MainPreview
// use them, the check boxes before syncDisplayOptions reads them, and TreeView before
// buildTreeMenu attaches to it.
TFGlowna::TFGlowna(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FGlowna"));
    // Opens a link with the desktop's default handler and returns whether that worked.
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    buildWidgets();
    // The status bar shows the document's path; it is never read back.
    connect(&m_session, &DocumentSession::pathChanged, this, [this](const QString& path) {
        StatusBar->setText(path);
        // repaint draws the new path at once rather than at the next pass of the event loop, so it
        // shows even while the caller keeps the thread busy.
        StatusBar->repaint();
    });
    buildToolBar();
    buildMenus();
    buildTreeMenu();
    m_preview =
        std::make_unique<MainPreview>(PageControl, std::array{ScrollBox1, ScrollBox2, ScrollBox3},
                                      std::array{Image1, Image2, Image3});
    // The renderer draws through this view, while the window keeps ownership of it in m_preview.
    renderContext.view = m_preview.get();
    // The check boxes got their starting state before their toggled signal was connected, so the
    // options are read here once by hand.
    syncDisplayOptions();

    BackupTimer = new QTimer(this);
    BackupTimer->setObjectName(QStringLiteral("BackupTimer"));
    BackupTimer->setInterval(kBackupInterval);
    connect(BackupTimer, &QTimer::timeout, this, &TFGlowna::BackupTimerTimer);
    // Started right away, so the first tick comes ten minutes after the window is built.
    BackupTimer->start();

    // Enabled by the update check once the user accepts a newer version.
    AktualizacjaTimer = new QTimer(this);
    AktualizacjaTimer->setObjectName(QStringLiteral("AktualizacjaTimer"));
    AktualizacjaTimer->setInterval(kUpdateTimerInterval);
    connect(AktualizacjaTimer, &QTimer::timeout, this, &TFGlowna::AktualizacjaTimerTimer);
    m_update = std::make_unique<UpdateService>(*this);

    m_documentCheck = new DocumentCheck(this);
    // Each finished check is passed on to warnOfDocumentDamage.
    connect(m_documentCheck, &DocumentCheck::finished, this, &TFGlowna::warnOfDocumentDamage);
}

TFGlowna::~TFGlowna() {
    // Without this line the child would be deleted only in QObject's destructor, after the members
    // of this class are gone.
    delete m_documentCheck; // stops a running check before the window it reports to goes
}

// Only stores the pointer; the window never deletes it.
void TFGlowna::setShellWindows(ShellWindows* windows) {
    m_windows = windows;
}

void TFGlowna::setRenderService(RenderService* render) {
    m_render = render;
}

// Lays out the central widget: the path label in a row of its own, above a splitter holding the
// student tree and the three page tabs.
void TFGlowna::buildWidgets() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // One simple panel at the top that names the current document file.
    StatusBar = new QLabel(central);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    // Plain text, so a path is shown character for character and never read as rich-text markup.
    StatusBar->setTextFormat(Qt::PlainText);
    StatusBar->setFrameShape(QFrame::StyledPanel);
    StatusBar->setFrameShadow(QFrame::Sunken);
    StatusBar->setContentsMargins(4, 2, 4, 2);
    // One line of the label's font plus 8 pixels, room for the 2-pixel top and bottom margins and
    // the frame.
    StatusBar->setMinimumHeight(StatusBar->fontMetrics().height() + 8);
    layout->addWidget(StatusBar);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    TreeView = new StudentTreeWidget(splitter);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    // Choosing a node in the tree runs TreeViewClick.
    connect(TreeView, &StudentTreeWidget::nodeChosen, this, &TFGlowna::TreeViewClick);

    PageControl = new QTabWidget(splitter);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // makePage fills Image1 through its reference argument; the tabs keep the order Strona 1, 2,
    // 3, which are the indices 0 to 2 that MainPreview uses.
    ScrollBox1 = makePage(PageControl, QStringLiteral("Strona 1"), QStringLiteral("ScrollBox1"),
                          QStringLiteral("Image1"), Image1);
    ScrollBox2 = makePage(PageControl, QStringLiteral("Strona 2"), QStringLiteral("ScrollBox2"),
                          QStringLiteral("Image2"), Image2);
    ScrollBox3 = makePage(PageControl, QStringLiteral("Strona 3"), QStringLiteral("ScrollBox3"),
                          QStringLiteral("Image3"), Image3);

    splitter->addWidget(TreeView);
    splitter->addWidget(PageControl);
    // Only the tabs stretch: when the window widens the tree keeps its width and the pages take
    // the rest, starting from 300 and 900 pixels.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 900});
    // Stretch 1 gives the splitter all the height below the label.
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
}

// Fills ToolBar1 from kTools, then adds the three display check boxes after a separator.
void TFGlowna::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    for (const ToolItem& item : kTools) {
        if (item.separatorBefore)
            ToolBar1->addSeparator();
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(item.objectName));
        button->setIcon(toolIcon(QString::fromLatin1(item.themeIcon), item.picture));
        button->setToolTip(text(item.hint));
        button->setAutoRaise(true);
        // The table's member pointer becomes the slot, so a click runs the same handler as the
        // matching menu item.
        connect(button, &QToolButton::clicked, this, item.command.handler());
        ToolBar1->addWidget(button);
    }
    ToolBar1->addSeparator();

    // Makes one check box with its starting state, connects it, and returns it so the caller can
    // keep it in a member.
    auto addOption = [this](const QString& name, const QString& caption, bool checked,
                            void (TFGlowna::*handler)(bool)) {
        auto* box = new QCheckBox(caption, ToolBar1);
        box->setObjectName(name);
        box->setChecked(checked);
        // Every change of state, by a click or set by the program, reaches the drawing first
        // and then stores the option and redraws the chosen document; setting the state the
        // box already has runs nothing.
        connect(box, &QCheckBox::toggled, this, &TFGlowna::syncDisplayOptions);
        connect(box, &QCheckBox::toggled, this, handler);
        ToolBar1->addWidget(box);
        return box;
    };
    // Empty fields are struck through by default; dot removal and text clipping start off.
    WykreskujPusteCheckBox =
        addOption(QStringLiteral("WykreskujPusteCheckBox"), QStringLiteral("Wykresuj puste pola"),
                  true, &TFGlowna::WykreskujPusteCheckBoxClick);
    PrintNoDotsCheckBox =
        addOption(QStringLiteral("PrintNoDotsCheckBox"), QStringLiteral("Wyłącz kropki"), false,
                  &TFGlowna::PrintNoDotsCheckBoxClick);
    cbWordWrap = addOption(QStringLiteral("cbWordWrap"), QStringLiteral("Ogranicz pola tekstowe"),
                           false, &TFGlowna::cbWordWrapClick);
}

// Builds the menu bar from kMenu. menu is set by the first entry, which names Plik, so it is never
// null when an item is added.
void TFGlowna::buildMenus() {
    QMenu* menu = nullptr;
    for (const MenuItem& item : kMenu) {
        if (item.menu)
            menu = menuBar()->addMenu(text(item.menu));
        if (item.separatorBefore)
            menu->addSeparator();
        // Each action gets the table's object name, so findChild can reach it by that name just as
        // it reaches the buttons.
        QAction* action = menu->addAction(text(item.text));
        action->setObjectName(QString::fromLatin1(item.objectName));
        connect(action, &QAction::triggered, this, item.command.handler());
    }
}

// Builds the tree's context menu; four of its actions are kept in members, but the one that adds a
// student is not.
void TFGlowna::buildTreeMenu() {
    TreeViewPopupMenu = new QMenu(this);
    TreeViewPopupMenu->setObjectName(QStringLiteral("TreeViewPopupMenu"));
    auto add = [this](const QString& caption, const char* name, Handler handler) {
        QAction* action = TreeViewPopupMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        // A null handler would leave the action without a slot; every call below passes one.
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add(QStringLiteral("Dodaj ucznia"), "DodajUcznia2", &TFGlowna::DodajUczniaToolButtonClick);
    m_popupEditStudent = add(QStringLiteral("Edytuj dane ucznia"), "EdytujDaneUcznia2",
                             &TFGlowna::EdytujDaneUczniaToolButtonClick);
    m_popupDeleteStudent = add(QStringLiteral("Usuń dane ucznia"), "UsunDaneUcznia2",
                               &TFGlowna::UsunUczniaToolButtonClick);
    TreeViewPopupMenu->addSeparator();
    m_popupEditDocument =
        add(QStringLiteral("Edytuj wybrane świadectwo"), "EdytujWybraneSwiadectwo2",
            &TFGlowna::EdytujSwiadectwoToolButtonClick);
    m_popupPrintDocument = add(QStringLiteral("Drukuj wybrane świadectwo"),
                               "DrukujWybraneSwiadectwo2", &TFGlowna::DrukujToolButtonClick);

    // CustomContextMenu makes a right click emit customContextMenuRequested instead of opening
    // Qt's default menu.
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // For a scroll area the position arrives in viewport coordinates, so it is mapped from the
        // viewport and not from TreeView itself.
        TreeViewPopupMenu->popup(TreeView->viewport()->mapToGlobal(pos));
    });
}

// Copies the three check boxes into the render options in the order DisplayOptions takes them:
// strike empty fields, no dots, clip text.
void TFGlowna::syncDisplayOptions() {
    renderContext.options =
        render::DisplayOptions{strikeEmptyFields(), printWithoutDots(), clipText()};
}

bool TFGlowna::strikeEmptyFields() const {
    return WykreskujPusteCheckBox->isChecked();
}
bool TFGlowna::printWithoutDots() const {
    return PrintNoDotsCheckBox->isChecked();
}
bool TFGlowna::clipText() const {
    return cbWordWrap->isChecked();
}
// Setting a different state emits toggled, which syncs the options and runs the box's handler just
// as a click would.
void TFGlowna::setStrikeEmptyFields(bool checked) {
    WykreskujPusteCheckBox->setChecked(checked);
}
void TFGlowna::setPrintWithoutDots(bool checked) {
    PrintNoDotsCheckBox->setChecked(checked);
}
void TFGlowna::setClipText(bool checked) {
    cbWordWrap->setChecked(checked);
}

// Clears bCloseNoAsk so that closeEvent asks about saving and ending instead of closing at once.
void TFGlowna::Koniec1Click() {
    bCloseNoAsk = false;
    close();
}

// With bCloseNoAsk set, the window closes without a question. Otherwise the end question is asked
// only after offerToSave returns true, and any other outcome keeps the window open.
void TFGlowna::closeEvent(QCloseEvent* event) {
    if (bCloseNoAsk) {
        event->accept();
        return;
    }
    // The working copy stays until the next start.
    if (offerToSave(QString(), MsgIcon::None, SaveClears::ModifiedFlag) &&
        askYesNo(QStringLiteral("Czy na pewno chcesz zakończyć pracę ?"), QStringLiteral("Koniec")))
        event->accept();
    else
        event->ignore();
}

// windowHandle is null until the native window exists; the flag stops the filter from being
// installed again on later shows.
void TFGlowna::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The wheel is watched on the window itself, which sees each turn once before any widget.
    if (!m_wheelFilterInstalled && windowHandle()) {
        windowHandle()->installEventFilter(this);
        m_wheelFilterInstalled = true;
    }
}

bool TFGlowna::eventFilter(QObject* watched, QEvent* event) {
    // angleDelta is in eighths of a degree; one notch of a common wheel gives 120.
    if (event->type() == QEvent::Wheel && watched == windowHandle())
        FormMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
    // Not handled: the control under the pointer scrolls as well.
    return QMainWindow::eventFilter(watched, event);
}

void TFGlowna::FormMouseWheel(int delta) {
    // All three boxes move by the same amount, including those on hidden tabs.
    for (QScrollArea* box : {ScrollBox1, ScrollBox2, ScrollBox3}) {
        QScrollBar* bar = box->verticalScrollBar();
        // Turning the wheel forward gives a positive delta and scrolls up: a notch of 120 moves a
        // bar from 500 to 380. The scroll bar keeps the value within its range, so at the top it
        // stays at 0.
        bar->setValue(bar->value() - delta);
    }
}

} // namespace morv
