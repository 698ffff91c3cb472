#pragma once
// The reference of the start-up benchmarks: a bare Qt window with the main window's menu, tool
// bar (the same pictures), document line, tree and the three tabs of page pictures, shown at
// 1366 x 768 until its first paint, as the program shows its main window.
#include "app/tool_icons.h"

#include <QApplication>
#include <QCheckBox>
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

// Builds the bare window into `window` (of a running application).
inline void buildBareWindow(QMainWindow& window) {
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
}

} // namespace morv::bench
