// The log viewer and the about box.
#include "app/about_box.h"
#include "app/log_viewer.h"
#include "app/version.h"
#include "platform/clock.h"
#include "store/error_log.h"
#include "support/qt_printers.h"
#include "support/temp_env.h"

#include <QDir>
#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace morv::test {
namespace {

TEST(LogViewer, ListsEachEntryOnceInLoggingOrderAndCreatesNoLog) {
    TempEnv env;
    TFLogi viewer;
    viewer.show();
    // Before anything is logged, showing the viewer lists nothing and must not create the log
    // database as a side effect.
    EXPECT_EQ(viewer.ListView()->topLevelItemCount(), 0);
    EXPECT_FALSE(QFile::exists(env.userDir() + "/logs.sqdb"));
    viewer.BitBtn1Click();
    EXPECT_FALSE(viewer.isVisible());

    ErrorStream es;
    es << QStringLiteral("Plik nie istnieje: \n/ścieżka");
    vFunSqlWriteLog(es, QStringLiteral("bFunLoadCertData"));
    es.clear();
    es << QStringLiteral("drugi");
    vFunSqlWriteLog(es, QStringLiteral("bFunDeleteTable"));
    // The viewer is shown twice so that a second show proves it rebuilds the list rather than
    // appending the same two entries again.
    for (int shown = 0; shown < 2; ++shown) {
        viewer.show();
        ASSERT_EQ(viewer.ListView()->topLevelItemCount(), 2);
        const QTreeWidgetItem* first = viewer.ListView()->topLevelItem(0);
        // The expected time text has no zero padding: month 3, hour 9, minute 5 and second 3
        // appear as single digits.
        EXPECT_EQ(first->text(0), "2014.3.7 9:5:3");
        EXPECT_EQ(first->text(1), "bFunLoadCertData");
        EXPECT_EQ(first->text(2), "Plik nie istnieje: \n/ścieżka");
        EXPECT_EQ(viewer.ListView()->topLevelItem(1)->text(1), "bFunDeleteTable");
        viewer.hide();
    }
}

// The time and the routine columns show their longest entry whole.
TEST(LogViewer, TimeAndRoutineColumnsAreNotCut) {
    TempEnv env;
    // A fixed clock with two digits in every field gives the widest time text, so the width check
    // meets its hardest case.
    clock::setFixedUtc(QDateTime(QDate(2026, 12, 14), QTime(18, 45, 33), Qt::UTC));
    ErrorStream es;
    es << QStringLiteral("Błąd");
    vFunSqlWriteLog(es, QStringLiteral("bFunSqlTemplateWriteDataWithALongName"));
    TFLogi viewer;
    viewer.show();
    QTreeWidget* list = viewer.ListView();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const QTreeWidgetItem* item = list->topLevelItem(0);
    // Column 0 holds the time and column 1 the routine name; each must be strictly wider than its
    // text.
    for (int column : {0, 1}) {
        const int text = list->fontMetrics().horizontalAdvance(item->text(column));
        EXPECT_GT(list->columnWidth(column), text) << column;
        // The header label must fit as well, since a column sized only to its entries could still
        // cut its title.
        const int header =
            list->fontMetrics().horizontalAdvance(item->treeWidget()->headerItem()->text(column));
        EXPECT_GT(list->columnWidth(column), header) << column;
    }
}

// Only the program's own facts: its name and version, no maker's details.
TEST(AboutBox, ShowsTheProgramAndItsVersionAndCloses) {
    TFOProgramie about;
    QStringList texts;
    // The labels' texts are collected so that both facts can be found wherever they sit in the
    // dialog.
    for (const QLabel* l : about.findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Morvaldin"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("wersja: 1.6.0"))) << texts.join(u'|').toStdString();
    about.show();
    about.ZamknijButtonClick();
    EXPECT_FALSE(about.isVisible());
}

} // namespace
} // namespace morv::test
