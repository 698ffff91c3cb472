// The files that make the installed program part of the desktop: the menu entry, the
// document type of *.sqmorv files and the program's icon, checked with the desktop's own tools.
#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace morv::test {
namespace {

const QString kDesktopDir = QStringLiteral(MORV_TEST_FIXTURES "/../../data/desktop/");

// Runs the tool with both output streams merged into one, so the returned text holds whatever it
// prints on either stream. An exit after a crash is reported as -1 rather than as the process's
// exit code, so a crash cannot pass as exit code 0.
QString run(const QString& tool, const QStringList& args, int& exitCode) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    p.waitForFinished(60000);
    exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

// Reads the menu entry afresh on each call and returns the text after the first line that begins
// with "key=". The '=' keeps "Icon" from matching a line such as "IconX=", and a localized line
// such as "Name[pl]=" never matches "Name". If no line matches, or the file cannot be opened, the
// result is an empty string. Lines are split on '\n' only, so a '\r' would stay at the end of the
// value.
QString entryValue(const QString& key) {
    QFile f(kDesktopDir + QStringLiteral("morvaldin.desktop"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return QString();
}

TEST(DesktopFiles, TheMenuEntryPassesTheValidator) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A missing validator skips the test rather than failing it, so machines without the desktop
    // tools still run the rest.
    if (tool.isEmpty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    int code = 0;
    const QString out = run(tool, {kDesktopDir + QStringLiteral("morvaldin.desktop")}, code);
    EXPECT_EQ(code, 0) << out.toStdString();
    // Exit code 0 alone would still let printed remarks through, so any non-blank output also
    // fails.
    EXPECT_TRUE(out.trimmed().isEmpty()) << out.toStdString(); // not even a hint
    // The exact value includes the trailing ';' that ends the list of types, so a value without it
    // fails.
    EXPECT_EQ(entryValue(QStringLiteral("MimeType")), QStringLiteral("application/x-sqmorv;"));
    EXPECT_EQ(entryValue(QStringLiteral("Icon")), QStringLiteral("morvaldin"));
    // The icon is looked up next to the menu entry by its Icon value plus ".svg", e.g. "morvaldin"
    // gives kDesktopDir + "morvaldin.svg".
    EXPECT_TRUE(QFile::exists(kDesktopDir + entryValue(QStringLiteral("Icon")) + ".svg"));
}

// The definition, compiled by the desktop's own tool, maps *.sqmorv to the type the menu entry
// opens.
TEST(DesktopFiles, DocumentFilesHaveTheirOwnType) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    // As with the validator, a missing tool skips the test.
    if (tool.isEmpty())
        GTEST_SKIP() << "update-mime-database (shared-mime-info) is not installed";
    // The database is compiled in a folder under the test's temporary environment.
    TempEnv env;
    const QString mime = env.path(QStringLiteral("mime"));
    // The tool reads source definitions from a "packages" subfolder of the directory it is given,
    // so the XML must be copied there before the run.
    ASSERT_TRUE(QDir().mkpath(mime + QStringLiteral("/packages")));
    ASSERT_TRUE(QFile::copy(kDesktopDir + QStringLiteral("morvaldin-sqmorv.xml"),
                            mime + QStringLiteral("/packages/morvaldin-sqmorv.xml")));
    int code = 0;
    const QString out = run(tool, {mime}, code);
    ASSERT_EQ(code, 0) << out.toStdString();
    QFile globs(mime + QStringLiteral("/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    // Lines of globs2 have the form weight:type:pattern, so matching from the colon after the
    // weight accepts any weight but requires this exact type and pattern.
    EXPECT_TRUE(QString::fromUtf8(globs.readAll()).contains(u":application/x-sqmorv:*.sqmorv"));
}

TEST(DesktopFiles, TheIconIsAScalablePicture) {
    QFile f(kDesktopDir + QStringLiteral("morvaldin.svg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    // Moves to the root element, which must be <svg> with exactly the 64-by-64 viewBox string.
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    EXPECT_EQ(xml.attributes().value(QStringLiteral("viewBox")).toString(),
              QStringLiteral("0 0 64 64"));
    // Reading on to the end makes the reader meet any malformed XML after the root tag, which
    // hasError then reports.
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

} // namespace
} // namespace morv::test
