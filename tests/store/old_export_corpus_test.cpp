#include "store/old_export_parser.h"
#include "support/qt_printers.h"
#include "support/temp_env.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace morv;

// Every input the fuzzer was seeded with or found a fault with goes through the parser again:
// each gives students or a reason, never both, and never a crash.
TEST(OldExportCorpus, EveryInputParsesOrIsRefused) {
    const QDir dir(QStringLiteral(MORV_TEST_FIXTURES "/fuzz/old_export"));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        const OldExportParse p = parseOldExport(test::readFile(dir.filePath(name)));
        if (!p.ok()) {
            EXPECT_TRUE(p.students.isEmpty()) << name.toStdString();
            continue;
        }
        for (const OldExportStudent& s : p.students) {
            EXPECT_TRUE(s.tableName.startsWith(QStringLiteral("PESEL"))) << name.toStdString();
            for (const CertDataRecord& r : s.blocks)
                EXPECT_LE(r.value.size(), CertDataRecord::kMaxValue) << name.toStdString();
        }
    }
}
