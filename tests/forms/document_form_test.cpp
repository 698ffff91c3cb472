// Clearing, saving and loading one form, and the identity fields it takes on load.
#include "forms/control_names.h"
#include "forms/stored_widgets.h"
#include "support/qt_printers.h"
#include "support/sample_forms.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace morv::test {
namespace {

// Section ids of the two sample forms. The load cases below change them only in letter case or
// length to show that a row with any other id belongs to another form.
const QString kCert = QStringLiteral("KLASA 1 MORVALDIN MEN-I/27a/2");
const QString kSheet = QStringLiteral("ARKUSZ OCEN STR 2b MORVALDIN MEN-I/44b/2");

// One load case. The rows are passed to loadStudent, and the named control is read back and
// compared with expected. The what text is streamed into the failure message, so a failing case is
// easy to identify.
struct LoadCase {
    const char* what;
    CertDataList rows;
    QString control;
    QString expected; // text of the control after the load ("\n"-joined lines for a memo)
};

class LoadRules : public ::testing::TestWithParam<LoadCase> {};

// Both forms are given stale text before the load. A case that expects an empty result therefore
// shows that the load cleared the control, not that it was never set.
TEST_P(LoadRules, TakesOnlyItsOwnRowsByTheMarkerRules) {
    FormRegistry forms(sampleFactories(), FormRegistry::Catalogue::Skip);
    DocumentForm& cert = forms.form(FormId::Klasa1a);
    DocumentForm& sheet = forms.form(FormId::ArkuszStr2b);
    cert.setText(kRemark, QStringLiteral("left from the student before"));
    // The stale memo line ends in a newline, so the memo case only passes if the load drops it
    // instead of appending after it.
    sheet.setText(kMemo1, QStringLiteral("old line\n"));
    forms.loadStudent(GetParam().rows);
    // Memo controls live on the sheet and every other control lives on the certificate. For
    // example, kMemo1 contains "_MEMO" and is read from the sheet, while kRemark is read from the
    // certificate.
    DocumentForm& target = GetParam().control.contains(u"_MEMO") ? sheet : cert;
    EXPECT_EQ(target.text(GetParam().control), GetParam().expected) << GetParam().what;
}

// Each case is named by its index because gtest accepts only letters, digits and underscores in
// parameter names, and the what text has spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadRules,
    ::testing::Values(
        LoadCase{"a form without rows is cleared", {}, kRemark, ""},
        LoadCase{"the later of two rows wins",
                 {row(kCert, kRemark, "first"), row(kCert, kRemark, "second")},
                 kRemark,
                 "second"},
        LoadCase{"an id that is only the start of the form's id is another form's",
                 {row("KLASA 1 MORVALDIN", kRemark, "x")},
                 kRemark,
                 ""},
        LoadCase{"ids are compared with their letter case",
                 {row("klasa 1 morvaldin MEN-I/27a/2", kRemark, "x")},
                 kRemark,
                 ""},
        LoadCase{"control names ignore letter case",
                 {row(kCert, "zmienna_uwagi_str1_DATA_EDIT", "found")},
                 kRemark,
                 "found"},
        LoadCase{"markers do not", {row(kCert, "ZMIENNA_Uwagi_STR1_data_edit", "x")}, kRemark, ""},
        LoadCase{"a combo row sets the combo's text whole",
                 {row(kCert, kGrade, "celujące, ponad listę pozycji")},
                 kGrade,
                 "celujące, ponad listę pozycji"},
        LoadCase{"a loaded text is kept whole beyond the typing limit",
                 {row(kCert, kGrade, QString(60, u'x'))},
                 kGrade,
                 QString(60, u'x')},
        LoadCase{"a label is never loaded", {row(kCert, kTitle, "x")}, kTitle, "ŚWIADECTWO <b>"},
        LoadCase{"memo lines are appended in row order, numbers unread",
                 {row(kSheet, kMemo1 + "03", "c"), row(kSheet, kMemo1 + "01", "a"),
                  row(kSheet, kMemo1 + "02", "")},
                 kMemo1,
                 "c\na\n\n"},
        LoadCase{"a memo row whose number is not two digits names no memo",
                 {row(kSheet, kMemo1 + "1", "x"), row(kSheet, kMemo1 + "100", "y")},
                 kMemo1,
                 ""},
        LoadCase{"a memo row of another form's id is ignored",
                 {row(kCert, kMemo1 + "01", "x")},
                 kMemo1,
                 ""},
        LoadCase{"a break inside a loaded line becomes a blank",
                 {row(kSheet, kMemo2 + "01", "a\r\nb")},
                 kMemo2,
                 "a  b\n"}),
    [](const auto& info) { return std::to_string(info.index); });

// The sheet has one edit (kYear) and one memo. Its save lists the edit first and then one row per
// memo line, numbered 01 and 02. The certificate's save gives the order its stored controls take.
TEST(SaveRules, OneRowPerStoredControlInDeclarationOrderAndOnePerMemoLine) {
    FormRegistry forms(sampleFactories(), FormRegistry::Catalogue::Skip);
    DocumentForm& sheet = forms.form(FormId::ArkuszStr2b);
    // An empty first line still becomes the row numbered 01 with an empty value, so a blank line
    // is not lost on save.
    sheet.appendLine(kMemo2, QString());
    sheet.appendLine(kMemo2, QStringLiteral("drugi"));
    CertDataList rows;
    EXPECT_TRUE(sheet.bFunSaveFormData(rows));
    const CertDataList expected = {row(kSheet, kYear, ""), row(kSheet, kMemo2 + "01", ""),
                                   row(kSheet, kMemo2 + "02", "drugi")};
    // The fields are compared one by one, so a failure names the field that differs.
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].comp_name, expected[i].comp_name);
        EXPECT_EQ(rows[i].value, expected[i].value);
    }

    DocumentForm& cert = forms.form(FormId::Klasa1a);
    rows.clear();
    cert.bFunSaveFormData(rows);
    QStringList names;
    for (const CertDataRecord& r : rows)
        names << r.comp_name;
    // The title label comes first among the certificate's controls (see the Lookup test) but
    // yields no row.
    EXPECT_EQ(names, QStringList({kName, kBirth, kEnding, kRemark, kGrade})); // no label
}

// The save writes all 100 lines, and the hundredth gets the three-digit suffix 100. The load takes
// only two-digit suffixes, so that line is dropped and 99 lines come back.
TEST(SaveRules, AMemoKeepsNinetyNineLinesThroughSaveAndLoad) {
    FormRegistry forms(sampleFactories(), FormRegistry::Catalogue::Skip);
    DocumentForm& sheet = forms.form(FormId::ArkuszStr2b);
    QStringList hundred;
    for (int i = 1; i <= 100; ++i)
        hundred << QString::number(i);
    sheet.setText(kMemo1, hundred.join(u'\n'));
    CertDataList rows;
    sheet.bFunSaveFormData(rows);
    // The hundredth row is the one whose name the load rules reject (compare the case of a memo
    // row whose number is not two digits).
    EXPECT_EQ(rows[99].comp_name, kMemo1 + "100");
    sheet.vFunLoadFormData(rows);
    EXPECT_EQ(sheet.lines(kMemo1), hundred.mid(0, 99));
}

TEST(SaveRules, ARoundTripThroughTheWalkGivesTheSameRows) {
    FormRegistry forms(sampleFactories(), FormRegistry::Catalogue::Skip);
    forms.studentForm().setText(student::kImie, QStringLiteral("Łucja"));
    forms.form(FormId::Klasa1a).setText(kRemark, QStringLiteral("O'Neil \"x\""));
    // The memo text has empty lines before and after b. The round trip has to reproduce those
    // empty lines as the same rows.
    forms.form(FormId::ArkuszStr2b).setText(kMemo1, QStringLiteral("\nb\n\n"));
    // The first load fills the identity fields; from then on a save and a load change nothing.
    CertDataList first;
    forms.collectStudent(first);
    forms.loadStudent(first);
    // The list is cleared so it holds only the rows collected after the first load.
    first.clear();
    forms.collectStudent(first);
    forms.loadStudent(first);
    CertDataList second;
    forms.collectStudent(second);
    ASSERT_EQ(first.size(), second.size());
    for (int i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].comp_name + '=' + first[i].value,
                  second[i].comp_name + '=' + second[i].value);
}

// The first five fields are the values written into the student section. The last three are the
// certificate's expected name, birth and ending fields.
struct IdentityCase {
    QString first, surname, day, year, sex;
    QString name, birth, ending;
};

class Identity : public ::testing::TestWithParam<IdentityCase> {};

// The rows also carry certificate values for kName and kEnding. Because the identity fields are
// filled after the rows, these stored values are overwritten by values built from the student
// form.
TEST_P(Identity, IsFilledFromTheStudentFormAfterTheRows) {
    const IdentityCase& c = GetParam();
    FormRegistry forms(sampleFactories(), FormRegistry::Catalogue::Skip);
    const QString s = kStudentSectionId;
    const CertDataList rows = {row(s, student::kImie, c.first),
                               row(s, student::kNazwisko, c.surname),
                               row(s, student::kUrodzonyDnia, c.day),
                               row(s, student::kUrodzonyRok, c.year), row(s, student::kPlec, c.sex),
                               // Identity values stored with the form never show.
                               row(kCert, kName, "stored name"), row(kCert, kEnding, "x")};
    forms.loadStudent(rows);
    const DocumentForm& cert = forms.form(FormId::Klasa1a);
    EXPECT_EQ(cert.text(kName), c.name);
    EXPECT_EQ(cert.text(kBirth), c.birth);
    EXPECT_EQ(cert.text(kEnding), c.ending);
}

// The name is first, a blank and the surname, and birth is the day, a blank and the year. With all
// parts empty, both become " ". In these cases the ending is empty only for "mężczyzna" in lower
// case. "kobieta", the capitalised "Mężczyzna" and an empty value all give "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, Identity,
    ::testing::Values(IdentityCase{"", "", "", "", "", " ", " ", "a"},
                      IdentityCase{"Jan Maria", "Kowalski", "1 maja", "1997 r.", "mężczyzna",
                                   "Jan Maria Kowalski", "1 maja 1997 r.", ""},
                      IdentityCase{"Anna", "Nowak", "2 lipca", "dziewięćdziesiątego", "kobieta",
                                   "Anna Nowak", "2 lipca dziewięćdziesiątego", "a"},
                      // 97 characters into a field that takes 43 when typed.
                      IdentityCase{QString(48, u'a'), QString(48, u'b'), "", "", "Mężczyzna",
                                   QString(48, u'a') + ' ' + QString(48, u'b'), " ", "a"}),
    [](const auto& info) { return std::to_string(info.index); });

// controls() lists every named control in declaration order, the title label included. A
// lower-case name still finds the label's caption, an unknown name reads as "", and the widget
// carries the control name as its object name.
TEST(Lookup, OffersEveryNamedControlToTheRendererIgnoringCase) {
    FormRegistry forms(sampleFactories(), FormRegistry::Catalogue::Skip);
    DocumentForm& cert = forms.form(FormId::Klasa1a);
    QStringList names;
    for (const FormControl& c : cert.controls())
        names << c.name;
    EXPECT_EQ(names, QStringList({kTitle, kName, kBirth, kEnding, kRemark, kGrade}));
    EXPECT_EQ(cert.caption(QStringLiteral("staly_tytul_str1_data_label")), "ŚWIADECTWO <b>");
    // The caption is plain text, so "<b>" is shown as literal characters instead of being read as
    // markup.
    EXPECT_EQ(cert.findControl(kTitle)->label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(cert.text(QStringLiteral("NO_SUCH_DATA_EDIT")), "");
    // setText refuses a label and appendLine refuses a non-memo control. Both report this by
    // returning false.
    EXPECT_FALSE(cert.setText(kTitle, "x")); // labels are not values
    EXPECT_FALSE(cert.appendLine(kRemark, "x"));
    EXPECT_EQ(cert.findChild<QWidget*>(kGrade), cert.findControl(kGrade)->widget);
}

TEST(Builder, RefusesNamesThatWouldBreakTheStoredRows) {
    // A bare form with id X and no factory or registry, for exercising the builder alone.
    DocumentForm form(QStringLiteral("X"), QString());
    FormBuilder b(form);
    // This name is taken first, so the case-only variant below collides with it.
    b.edit(QStringLiteral("ZMIENNA_A_DATA_EDIT"));
    const std::vector<ControlDesc> bad = {
        {ControlKind::Edit, "zmienna_a_DATA_EDIT"},     // taken, letter case ignored
        {ControlKind::Edit, "ZMIENNA_B_DATA_COMBOBOX"}, // marker of another kind
        {ControlKind::Combo, "ZMIENNA_B_DATA_EDIT"},    //
        {ControlKind::Memo, "ZMIENNA_B"},               // no marker
        {ControlKind::Edit, "ZMIENNA_B_DATA_EDITX"},    // marker not at the end
        {ControlKind::Label, "ZMIENNA_B_DATA_EDIT"},    // a label is never stored
        {ControlKind::Edit, ""},                        //
        {ControlKind::Edit, "ZMIENNA_C_DATA_EDIT", 0, {}, {}, 2, {1, 1, 20, 20}}, // no page 2
    };
    for (const ControlDesc& desc : bad)
        EXPECT_THROW(b.add(desc), std::logic_error) << desc.name.toStdString();
    // Only the first edit remains, so each rejected add leaves the form's control list unchanged.
    EXPECT_EQ(form.controls().size(), 1u);
    // An unnamed label is only a caption; a label may use the variable prefix.
    b.label({}, QStringLiteral("podpis"));
    // A label may carry the ZMIENNA_ prefix, because labels never produce rows.
    b.label(QStringLiteral("ZMIENNA_ObowiazkoweZajEdu_DATA_LABEL"), QStringLiteral("x"));
    EXPECT_EQ(form.controls().size(), 2u);
}

// Every page is scaled to 716 pixels wide, the landscape page included. The portrait page's
// 885×1314 becomes 716×1063. Box corners are scaled by 716/885 to the nearest pixel:
// (100,200)-(400,230) becomes (81,162)-(324,186). The far corner is exclusive, so the widget spans
// 243×24.
TEST(Builder, PlacesBoxesInPagePixelsOntoTheScaledPicture) {
    DocumentForm form(QStringLiteral("X"), QString());
    PageCanvas* p1 = form.addPage(1, layouts::kPortraitPage);
    form.addPage(2, layouts::kLandscapePage);
    EXPECT_EQ(p1->width(), 716);
    EXPECT_EQ(p1->height(), 1063); // 1314 * 716 / 885
    FormBuilder b(form);
    QWidget* w =
        b.add({ControlKind::Edit, "ZMIENNA_A_STR1_DATA_EDIT", 10, {}, {}, 1, {100, 200, 400, 230}});
    EXPECT_EQ(w->parentWidget(), p1);
    EXPECT_EQ(w->geometry(), QRect(QPoint(81, 162), QPoint(324 - 1, 186 - 1)));
    const FormControl* c = form.findControl(QStringLiteral("ZMIENNA_A_STR1_DATA_EDIT"));
    EXPECT_EQ(c->page, 1);
    EXPECT_EQ(c->box, (layouts::Box{100, 200, 400, 230}));
    EXPECT_EQ(form.page(2)->width(), 716);
    // A page number can be added only once, and a second page 1 throws.
    EXPECT_THROW(form.addPage(1, layouts::kPortraitPage), std::logic_error);
}

TEST(Names, MemoLineNamesAndLookupKeys) {
    // Line numbers are padded to two digits, but 100 keeps all three digits. That is why the load
    // rejects the hundredth line.
    EXPECT_EQ(memoLineName(QStringLiteral("M_DATA_MEMO"), 1), "M_DATA_MEMO01");
    EXPECT_EQ(memoLineName(QStringLiteral("M_DATA_MEMO"), 100), "M_DATA_MEMO100");
    // lookupKey upper-cases the ASCII letters only. The Polish letters ą and ż are left unchanged,
    // as the expected key shows.
    EXPECT_EQ(lookupKey(u"Imie_ąż_data"), QString::fromUtf8("IMIE_ąż_DATA"));
}

} // namespace
} // namespace morv::test
