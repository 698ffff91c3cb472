// The working copy as the program keeps it between an open and the saves of its students: an
// opened document reaches the disk without waiting for a save.
#include "app/main_window.h"
#include "app/student_tree_widget.h"
#include "main_window_fixture.h"
#include "main_window_widgets.h"
#include "support/page_cache.h"

#include <QThread>

#include <chrono>

namespace morv::test {
namespace {

using WorkingCopyTest = MainWindowTest;

// An opened document is copied without a flush, so the open returns at once; its write-back
// starts then, so the first save of a student need not write the whole copy out.
TEST_F(WorkingCopyTest, AnOpenedDocumentReachesTheDiskWithoutASave) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")},
                        {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}});
    open(doc);
    ASSERT_EQ(rootLabels().size(), 2);
    if (!pagesNotOnDisk(tmpPath()))
        GTEST_SKIP() << "the system does not tell what of a file is on disk";
    // The system itself would write it only after half a minute.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (pagesNotOnDisk(tmpPath()) != 0u && std::chrono::steady_clock::now() < end)
        QThread::msleep(10);
    EXPECT_EQ(pagesNotOnDisk(tmpPath()), 0u);
}

} // namespace
} // namespace morv::test
