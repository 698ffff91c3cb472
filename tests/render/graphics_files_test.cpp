#include "datagen.h"
#include "support/temp_env.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace morv;

TEST(GraphicsFiles, GeneratedTwiceTheSameAndListedForCopying) {
    test::TempEnv env;
    QString error;
    ASSERT_TRUE(datagen::generateAll(env.path(QStringLiteral("a")), error)) << error.toStdString();
    ASSERT_TRUE(datagen::generateAll(env.path(QStringLiteral("b")), error)) << error.toStdString();
    for (const char* name : {"grafika/orzel.emf", "grafika/m_p.jpg"}) {
        const QByteArray a = test::readFile(env.path(QStringLiteral("a/") + QLatin1String(name)));
        EXPECT_FALSE(a.isEmpty()) << name;
        EXPECT_EQ(a, test::readFile(env.path(QStringLiteral("b/") + QLatin1String(name)))) << name;
    }
    QStringList rows;
    for (const datagen::DirFileRow& row : datagen::dirFileRows())
        rows << row.value;
    const auto folder = rows.indexOf(QStringLiteral("grafika"));
    ASSERT_GE(folder, 0);
    EXPECT_EQ(rows.mid(folder + 1, 2), (QStringList{QStringLiteral("grafika/orzel.emf"),
                                                    QStringLiteral("grafika/m_p.jpg")}));
}
