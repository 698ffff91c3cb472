// Qt's own texts in Polish: the buttons of the message boxes the program asks its questions in.
#include "app/qt_translation.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace morv {
namespace {

TEST(QtTranslation, MessageBoxButtonsSpeakPolish) {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_pl.qm")))
        GTEST_SKIP() << "qtbase_pl.qm (qt6-translations-l10n) is not installed";
    ASSERT_TRUE(installQtPolishTranslation(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Usuń"), QStringLiteral("Usunąć?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Tak"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Nie"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Anuluj"));
}

} // namespace
} // namespace morv
