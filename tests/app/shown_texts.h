#pragma once
// What the user was shown and what the program logged, as the start-up and refusal tests read
// them back.
#include "store/error_log.h"
#include "support/scripted_dialogs.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace morv::test {

// The texts of the error log, oldest first, as Logi programu lists them.
inline QStringList loggedTexts() {
    ErrorStream es;
    LogList log;
    EXPECT_TRUE(bFunSqlGetLogsData(es, log));
    QStringList texts;
    for (const auto& entry : log)
        texts << entry.info;
    return texts;
}

// The backups named in the messages shown, each on a line of its own as the chooser lists them.
inline QStringList namedBackups(const ScriptedDialogs& dialogs) {
    static const QRegularExpression line(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(_\\d+)?\\.sqmorv$"),
        QRegularExpression::MultilineOption);
    QStringList names;
    for (const auto& m : dialogs.messages)
        for (auto it = line.globalMatch(m.text); it.hasNext();)
            names << it.next().captured(0);
    return names;
}

} // namespace morv::test
