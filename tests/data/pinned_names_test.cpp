// The routines whose names were given to this program keep their prefixed names (`bFun…`,
// `vFun…`, `strFun…`, `iFun…`); our own helpers are plain camelCase, so a reader can tell
// what is pinned from what is free. A helper written in the prefix style fails here.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace morv::test {
namespace {

// clang-format off
const QSet<QString> kPinnedNames = {
    QStringLiteral("bFunCalibLoadCertList"),
    QStringLiteral("bFunCalibLoadCurrentType"),
    QStringLiteral("bFunCalibLoadData"),
    QStringLiteral("bFunCheckDirFiles"),
    QStringLiteral("bFunClearFileAttributes"),
    QStringLiteral("bFunCopyFile"),
    QStringLiteral("bFunCreateDir"),
    QStringLiteral("bFunDeleteTable"),
    QStringLiteral("bFunDeleteTmpFile"),
    QStringLiteral("bFunGetStudentsList"),
    QStringLiteral("bFunGetTableList"),
    QStringLiteral("bFunGetValue"),
    QStringLiteral("bFunImportDataFromFile"),
    QStringLiteral("bFunIsAlreadyRunning"),
    QStringLiteral("bFunLoadCertData"),
    QStringLiteral("bFunLoadStudent"),
    QStringLiteral("bFunMarginDeleteSettings"),
    QStringLiteral("bFunMarginReadData"),
    QStringLiteral("bFunMarginRestoreOriginal"),
    QStringLiteral("bFunMarginWriteNewSettings"),
    QStringLiteral("bFunPrintDrawPage"),
    QStringLiteral("bFunPrintLoadPresets"),
    QStringLiteral("bFunReloadStudentList"),
    QStringLiteral("bFunSaveCertData"),
    QStringLiteral("bFunSaveCurrentStudent"),
    QStringLiteral("bFunSaveFormData"),
    QStringLiteral("bFunSetPrinterDocProp"),
    QStringLiteral("bFunSqlCalibUpdateValue"),
    QStringLiteral("bFunSqlGetLogsData"),
    QStringLiteral("bFunSqlGetSettingsValue"),
    QStringLiteral("bFunSqlSettingWriteValue"),
    QStringLiteral("bFunSqlTemplateReadData"),
    QStringLiteral("bFunSqlTemplateWriteData"),
    QStringLiteral("bFunStudentDataAddCity"),
    QStringLiteral("bFunStudentDataAddProvince"),
    QStringLiteral("bFunStudentDataLoadCityList"),
    QStringLiteral("bFunStudentDataLoadProvinceList"),
    QStringLiteral("bFunUpdateFiles"),
    QStringLiteral("bFunWczytajPlikSwiadectw"),
    QStringLiteral("bFunWriteCertDataToDB"),
    QStringLiteral("bFunWriteStudentDataToDB"),
    QStringLiteral("bFunZapiszIstniejacyPlikSwiadectw"),
    QStringLiteral("bFunZapiszNowyPlikSwiadectw"),
    QStringLiteral("iFunCheckIsStudentExists"),
    QStringLiteral("strFunGetBackupDirPath"),
    QStringLiteral("strFunGetCalibFilePath"),
    QStringLiteral("strFunGetMainDirPath"),
    QStringLiteral("strFunGetProgramDirPath"),
    QStringLiteral("strFunGetSettingsFilePath"),
    QStringLiteral("strFunGetTemplateFilePath"),
    QStringLiteral("strFunGetTmpFilePath"),
    QStringLiteral("strFunGetTreeSelection"),
    QStringLiteral("vFunBlankEmptyZakRoz"),
    QStringLiteral("vFunBuildStudentTree"),
    QStringLiteral("vFunCalibFillAllSamples"),
    QStringLiteral("vFunCalibFillFontList"),
    QStringLiteral("vFunCalibShowPreview"),
    QStringLiteral("vFunClearFormData"),
    QStringLiteral("vFunCopyCertToSheet"),
    QStringLiteral("vFunDeleteOldBackups"),
    QStringLiteral("vFunFillCalibSample"),
    QStringLiteral("vFunGraphicBeginPages"),
    QStringLiteral("vFunGraphicCreatePages"),
    QStringLiteral("vFunGraphicDrawDots"),
    QStringLiteral("vFunGraphicDrawFrame"),
    QStringLiteral("vFunGraphicDrawJustified"),
    QStringLiteral("vFunGraphicDrawMark"),
    QStringLiteral("vFunGraphicDrawText"),
    QStringLiteral("vFunGraphicSetFontStyle"),
    QStringLiteral("vFunGraphicShowPages"),
    QStringLiteral("vFunLoadFormData"),
    QStringLiteral("vFunLoadTemplate"),
    QStringLiteral("vFunNewDocument"),
    QStringLiteral("vFunPrintUpdateDuplex"),
    QStringLiteral("vFunRenderDocument"),
    QStringLiteral("vFunReplaceAll"),
    QStringLiteral("vFunSaveTemplate"),
    QStringLiteral("vFunSchoolDataToTemplate"),
    QStringLiteral("vFunSetMainCaption"),
    QStringLiteral("vFunSqlWriteLog"),
    QStringLiteral("vFunStartupInit"),
    QStringLiteral("vFunTrimMemoLines"),
    QStringLiteral("vFunUpdateDownloadThread"),
    QStringLiteral("vFunUpdateTreeMenu"),
    QStringLiteral("vFunVersionCheckThread"),
    QStringLiteral("vFunZapiszNowyPlikSwiadectw"),
};
// clang-format on

TEST(PinnedNames, OnlyTheGivenRoutinesUseThePrefixStyle) {
    // The source root comes from the MORV_SOURCE_DIR environment variable. If it is unset, the
    // path becomes "/src", and the file count check at the end fails.
    const QString src = qEnvironmentVariable("MORV_SOURCE_DIR") + QStringLiteral("/src");
    // Matches a word boundary, then b, v, str or i, then "Fun" and an upper-case letter. For
    // example, "bFunCopyFile" matches, while "bFunction" does not because 'c' is lower case, and
    // "subFunX" does not because no word boundary comes before its 'b'. Comments and strings are
    // scanned too, since the whole file text is searched.
    const QRegularExpression prefixed(QStringLiteral("\\b(?:b|v|str|i)Fun[A-Z]\\w*"));
    // Walks every .h and .cpp file under src, including subfolders.
    QDirIterator files(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int filesRead = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++filesRead;
        const QString text = QString::fromUtf8(file.readAll());
        // Each occurrence outside the pinned set adds its own failure, so a helper used in five
        // places is reported five times, each with its file.
        for (const QRegularExpressionMatch& m : prefixed.globalMatch(text)) {
            if (!kPinnedNames.contains(m.captured()))
                ADD_FAILURE() << m.captured().toStdString() << " in "
                              << file.fileName().toStdString()
                              << ": our own helper, so plain camelCase";
        }
    }
    // Without this check, a wrong or empty folder would read no files and pass trivially. More
    // than 100 files shows that the real source tree was scanned.
    EXPECT_GT(filesRead, 100) << "the source folder was not found at " << src.toStdString();
}

} // namespace
} // namespace morv::test
