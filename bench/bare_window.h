#pragma once
// The reference of the start-up benchmarks: a bare Qt window with the main window's menu, tool
// bar (the same pictures), document line, tree and the three tabs of page pictures, shown at
// 1366 x 768 until its first paint, as the program shows its main window; with a document, the
// same document copied (as cp copies it) and its students listed in the tree first, as the
// program opens it.
#include "app/tool_icons.h"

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

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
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

// Copies the file at `from` to a new file at `to` as cp does: the kernel copies the bytes
// (copy_file_range, else read and write), nothing is flushed to disk. False on failure.
inline bool copyAsCp(const QString& from, const QString& to) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out =
        ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0)
            break;
        if (n < 0) {
            // Not offered between these file systems: bytes through a buffer.
            std::vector<char> buffer(1 << 20);
            for (ssize_t r; (r = ::read(in, buffer.data(), buffer.size())) != 0;) {
                if (r < 0 || ::write(out, buffer.data(), size_t(r)) != r) {
                    ok = false;
                    break;
                }
            }
            break;
        }
    }
    ::close(in);
    return ::close(out) == 0 && ok;
}

// The floor of the program's open of a document: the document copied to a new file at
// `copy` as cp copies it, then the two names of every table read from the copy in one raw read
// transaction and put into `tree`, one row per table. False when the copy fails.
inline bool openBareDocument(const QString& document, const QString& copy, QTreeWidget* tree) {
    QFile::remove(copy);
    if (!copyAsCp(document, copy))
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
