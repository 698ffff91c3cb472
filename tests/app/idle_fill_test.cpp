// A click in the student tree fills the forms it needs at once and the others while the program
// waits for the user, a form of many memos in parts over several rounds. Whatever comes between
// those rounds (another student clicked, a save), every form holds the student last clicked and
// nothing of the one before: no field of the student before, no memo line of his before the
// new student's lines, and no form left half filled; a save stores exactly that student.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "app/student_tree_widget.h"
#include "forms/control_names.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/stored_widgets.h"
#include "main_window_fixture.h"
#include "main_window_widgets.h"
#include "platform/idle_steps.h"
#include "store/settings_store.h"

#include <QAction>

#include <functional>

namespace morv::test {
namespace {

using forms::FormId;

// The older record sheet's continuation page: twelve memos that take any number of lines set
// by the program, and dozens of edits.
constexpr FormId kTarget = FormId::ArkuszStr3;
// As many lines as a stored memo keeps (two digits number them), each wrapped over several
// lines of the memo: laying them out takes the fill more rounds than one.
constexpr int kMemoLines = 99;

// The text of a memo holding these lines: each line ends in a line break.
QString memoText(const QStringList& lines) {
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}

struct Values {
    QList<std::pair<QString, QString>> edits; // name, text (none: the edit stays empty)
    QList<std::pair<QString, QStringList>> memos;
};

class IdleFillTest : public ::testing::Test {
protected:
    IdleFillTest() {
        vFunStartupInit(main);
        ErrorStream es;
        EXPECT_TRUE(bFunSqlSettingWriteValue(es, kSettingCreateSchoolDataTemplate, 0));
        // The form exists before any student is loaded: its controls are read here and
        // afterwards only through their widgets, which reach nothing.
        forms::DocumentForm& form = windows.forms().form(kTarget);
        section = form.sectionId();
        for (const forms::FormControl& c : form.controls()) {
            if (c.memo())
                memos.append({c.name, c.memo()});
            else if (c.edit())
                edits.append({c.name, c.edit()});
        }
        // The first student fills every edit; the others none, so a field of his that stays
        // shows.
        for (const QString& student :
             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            Values v;
            if (student == QStringLiteral("a"))
                for (int e = 0; e < edits.size(); ++e)
                    v.edits.append({edits[e].first, student + QString::number(e)});
            for (int m = 0; m < memos.size(); ++m) {
                QStringList lines;
                for (int i = 1; i <= kMemoLines; ++i)
                    lines << QStringLiteral("%1%2.%3 ").arg(student).arg(m).arg(i) +
                                 QStringLiteral("ocena celująca z wyróżnieniem ").repeated(6);
                v.memos.append({memos[m].first, lines});
            }
            values.append(v);
        }
        // The fourth student is the first one's twin: his whole form saved, the rows the first
        // one's save must write.
        values.append(values[0]);
        const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
        writeDocument(doc, {{QStringLiteral("Adamska"), QStringLiteral("Ala"), "1111"},
                            {QStringLiteral("Bednarz"), QStringLiteral("Bartek"), "2222"},
                            {QStringLiteral("Cichy"), QStringLiteral("Cezary"), "3333"},
                            {QStringLiteral("Dudek"), QStringLiteral("Daria"), "4444"}});
        sql::Db db(doc, sql::Db::Mode::ReadWrite);
        sql::Transaction tx(db);
        for (int s = 0; s < values.size(); ++s) {
            sql::Stmt insert = db.prepare(QStringLiteral("INSERT INTO ") + kTables[s] +
                                          QStringLiteral(" VALUES (?1, ?2, ?3)"));
            for (const auto& [name, text] : values[s].edits)
                insert.bind(1, section).bind(2, name).bind(3, text).execDML();
            for (const auto& [name, lines] : values[s].memos)
                for (int i = 0; i < lines.size(); ++i)
                    insert.bind(1, section)
                        .bind(2, forms::memoLineName(name, i + 1))
                        .bind(3, lines[i])
                        .execDML();
        }
        tx.commit();
        dialogs.fileAnswers.push_back(doc);
        main.findChild<QAction*>(QStringLiteral("Otwrzplik1"))->trigger();
    }
    ~IdleFillTest() override { main.bCloseNoAsk = true; }

    // The student's class-1 certificate clicked in the tree, as the user does.
    void click(int student) {
        QTreeWidgetItem* node = nullptr;
        for (int i = 0; i < treeView(main)->topLevelItemCount(); ++i)
            if (treeView(main)->topLevelItem(i)->data(0, kTableRole).toString() == kTables[student])
                node = treeView(main)->topLevelItem(i);
        ASSERT_NE(node, nullptr);
        treeView(main)->setCurrentItem(node->child(0));
        main.TreeViewClick();
    }
    // The rounds of the program's idle work, one at a time, until `until` holds after one
    // (true) or no work is left (false).
    bool runIdleRounds(const std::function<bool()>& until) {
        IdleSteps& idle = windows.forms().idleSteps();
        for (int round = 0; round < 100000 && !idle.idle(); ++round) {
            QCoreApplication::processEvents();
            if (until())
                return true;
        }
        return false;
    }
    // The form has taken the first part of the student's memos, not yet the last: it is filled
    // in more rounds than one.
    bool halfFilledWith(int student) const {
        const QString first = memoText(values[student].memos.first().second);
        const QString last = memoText(values[student].memos.last().second);
        return memos.first().second->text().endsWith(first) && memos.last().second->text() != last;
    }
    // What the form shows, as "name=value" lines in the order of its controls.
    QStringList shown() const {
        QStringList out;
        for (const auto& [name, edit] : edits)
            out << name + u'=' + edit->text();
        for (const auto& [name, memo] : memos)
            out << name + u'=' + memo->text();
        return out;
    }
    QStringList expected(int student) const {
        QStringList out;
        for (const auto& [name, edit] : edits) {
            QString text;
            for (const auto& [n, t] : values[student].edits)
                if (n == name)
                    text = t;
            out << name + u'=' + text;
        }
        for (const auto& [name, lines] : values[student].memos)
            out << name + u'=' + memoText(lines);
        return out;
    }
    // OK on the class-1 certificate of the student clicked last: the whole student is saved.
    void okOnCertificate() {
        dialogs.modalHandlers.push_back([](QDialog& d) {
            auto& form = dynamic_cast<forms::DocumentForm&>(d);
            form.OKButtonClick();
            return form.result();
        });
        main.findChild<QAction*>(QStringLiteral("Edytujwybraneswiadectwo1"))->trigger();
        EXPECT_TRUE(dialogs.modalHandlers.empty());
    }
    // The form's rows in the student's table of the working copy, sorted.
    QStringList savedRows(int student) const {
        ErrorStream es;
        CertDataList rows;
        EXPECT_TRUE(bFunLoadCertData(es, strFunGetTmpFilePath(es), kTables[student], rows))
            << es.text().toStdString();
        QStringList out;
        for (const CertDataRecord& r : rows)
            if (r.id == section && !r.value.isEmpty())
                out << r.comp_name + u'=' + r.value;
        out.sort();
        return out;
    }
    const QStringList kTables = {QStringLiteral("PESEL1111"), QStringLiteral("PESEL2222"),
                                 QStringLiteral("PESEL3333"), QStringLiteral("PESEL4444")};
    TempEnv env{true};
    ScriptedDialogs dialogs;
    ProgramWindows windows;
    TFGlowna& main = windows.FGlowna();
    QString section;
    QList<std::pair<QString, forms::StoredLineEdit*>> edits;
    QList<std::pair<QString, forms::MemoEdit*>> memos;
    QList<Values> values; // of the four students, in tree order
};

TEST_F(IdleFillTest, EveryFormHoldsOnlyTheStudentLastClickedWhateverComesBetweenItsRounds) {
    ASSERT_EQ(treeView(main)->topLevelItemCount(), 4);
    ASSERT_GT(edits.size(), 10);
    ASSERT_EQ(memos.size(), 12);
    click(3);
    runIdleRounds([] { return false; });
    okOnCertificate();
    const QStringList whole = savedRows(3);
    ASSERT_GT(whole.size(), memos.size() * kMemoLines);

    // The first student, left to the idle rounds: several of them fill the form.
    click(0);
    ASSERT_TRUE(runIdleRounds([&] { return halfFilledWith(0); }))
        << "the form was filled in one round";
    runIdleRounds([] { return false; });
    EXPECT_EQ(shown(), expected(0));

    // Another student, clicked while the form is half filled with the one before.
    click(1);
    ASSERT_TRUE(runIdleRounds([&] { return halfFilledWith(1); }));
    click(2);
    runIdleRounds([] { return false; });
    EXPECT_EQ(shown(), expected(2));

    // Half filled, then saved: OK on the certificate saves the whole student, this form too.
    click(0);
    ASSERT_TRUE(runIdleRounds([&] { return halfFilledWith(0); }));
    okOnCertificate();
    EXPECT_EQ(shown(), expected(0));
    EXPECT_EQ(savedRows(0), whole);
    EXPECT_FALSE(dialogs.messageCaptions().contains(QStringLiteral("Błąd")));
}

} // namespace
} // namespace morv::test
