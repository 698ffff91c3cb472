#pragma once
// The reference of the start-up benchmarks: a bare Qt window with the main window's menu, tool
// bar (the same pictures), document line, tree and the three tabs of page pictures, shown at
// 1366 x 768 until its first paint, as the program shows its main window; with a document, the
// same document copied and its students listed in the tree first, as the program opens it.
#include "app/tool_icons.h"
#include "platform/file_ops.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sqlite3.h>
#include <utility>
#include <vector>

namespace morv::bench {

class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget* window) : m_window(window) {}
    bool painted = false;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->window() == m_window)
            painted = true;
        return false;
    }

private:
    QWidget* m_window;
};

// Serves the message loop until a widget of `window` has been painted.
inline void waitForFirstPaint(QWidget* window) {
    FirstPaint paint(window);
    qApp->installEventFilter(&paint);
    window->resize(1366, 768);
    window->show();
    while (!paint.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    qApp->removeEventFilter(&paint);
}

// Builds the bare window into `window` (of a running application); returns its tree.
inline QTreeWidget* buildBareWindow(QMainWindow& window) {
    const std::pair<const char16_t*, std::vector<const char16_t*>> menus[] = {
        {u"Plik",
         {u"Nowy plik", u"Otwórz plik", u"Otwórz plik kopii zapasowej", u"Importuj", u"Zapisz",
          u"Zapisz jako", u"Szablon danych szkoły", u"Koniec"}},
        {u"Uczniowie",
         {u"Dodaj nowego ucznia", u"Edytuj dane wybranego ucznia", u"Usuń wybranego ucznia"}},
        {u"Świadectwa", {u"Edytuj wybrane świadectwo / dokument", u"Drukuj wybrane świadectwo"}},
        {u"Ustawienia",
         {u"Formatowanie podstawowe ( tylko zmienne )",
          u"Formatowanie zaawansowane ( wszystkie obiekty )", u"Eksportuj ustawienia kalibracji",
          u"Importuj ustawienia kalibracji"}},
        {u"Pomoc",
         {u"O programie", u"Sprawdź czy jest nowa wersja", u"Instrukcja obsługi",
          u"Wyślij wiadomość", u"Logi programu", u"Strona domowa programu"}},
    };
    for (const auto& [title, items] : menus) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromUtf16(title));
        for (const char16_t* item : items)
            menu->addAction(QString::fromUtf16(item));
    }
    auto* tools = window.addToolBar(QStringLiteral("ToolBar1"));
    for (ToolPicture picture :
         {ToolPicture::NewFile, ToolPicture::OpenFile, ToolPicture::Save,
          ToolPicture::SchoolTemplate, ToolPicture::AddStudent, ToolPicture::EditStudent,
          ToolPicture::DeleteStudent, ToolPicture::EditDocument, ToolPicture::Print,
          ToolPicture::Help, ToolPicture::Message}) {
        auto* button = new QToolButton(tools);
        button->setIcon(ownToolIcon(picture));
        button->setAutoRaise(true);
        tools->addWidget(button);
    }
    for (const char* caption : {"Wykresuj puste pola", "Wyłącz kropki", "Ogranicz pola tekstowe"})
        tools->addWidget(new QCheckBox(QString::fromUtf8(caption), tools));
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(central));
    auto* splitter = new QSplitter(Qt::Horizontal, central);
    auto* tree = new QTreeWidget(splitter);
    tree->setHeaderHidden(true);
    auto* tabs = new QTabWidget(splitter);
    for (const char* caption : {"Strona 1", "Strona 2", "Strona 3"}) {
        auto* scroll = new QScrollArea(tabs);
        scroll->setWidget(new QLabel);
        tabs->addTab(scroll, QString::fromLatin1(caption));
    }
    splitter->setSizes({300, 900});
    layout->addWidget(splitter, 1);
    window.setCentralWidget(central);
    return tree;
}

// The floor of the program's open of a document: the document copied to a new file at
// `copy` as the program copies it into its working copy, then the two names of every table
// read from the copy in one raw read transaction and put into `tree`, one row per table.
// False when the copy fails.
inline bool openBareDocument(const QString& document, const QString& copy, QTreeWidget* tree) {
    QFile::remove(copy);
    if (fileops::copyDatabaseToScratch(document, copy) != 0)
        return false;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const auto text = [](sqlite3_stmt* st) {
        return QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                   sqlite3_column_bytes(st, 0));
    };
    QStringList tables;
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &names,
                       nullptr);
    while (sqlite3_step(names) == SQLITE_ROW)
        tables << text(names);
    sqlite3_finalize(names);
    QList<QTreeWidgetItem*> rows;
    for (const QString& t : tables) {
        const QByteArray sql = "SELECT value FROM \"" + t.toLatin1() +
                               "\" WHERE id = 'DANE UCZNIA' AND comp_name = ?1 LIMIT 1";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        QString both;
        for (const char* control : {"Nazwisko_DATA_EDIT", "Imie_DATA_EDIT"}) {
            sqlite3_bind_text(st, 1, control, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW)
                both += text(st);
            both += QLatin1Char(' ');
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        rows << new QTreeWidgetItem(QStringList{both});
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    tree->addTopLevelItems(rows);
    return true;
}

} // namespace morv::bench
