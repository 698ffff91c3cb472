#pragma once
// What the twelve certificate forms are made of, as data: the certificate variables with their
// kinds, typing limits and grade scales, the four declaration orders, the fixed printed texts,
// the fields that come from the student-data dialog, and the school fields exchanged with the
// school-data template. The forms are built from these tables and nothing else.
#include <QList>
#include <QString>
#include <QStringList>

namespace morv::forms::cert {

// The four designs of the certificate pages.
enum class Design {
    ClassYear,    // MEN-I/27a/2, MEN-I/27a-w/2 (classes 1 to 3)
    Leaving,      // MEN-I/28a/2, MEN-I/28a-w/2
    OlderClass3,  // MEN-I/27/2, MEN-I/27-w/2
    OlderLeaving, // MEN-I/28/2, MEN-I/28-w/2
};

// The eight printed editions: one bit each. A set of bits says on which certificates a
// variable, fixed text or template pair exists.
enum Edition : unsigned {
    E27a = 1u << 0,
    E27aW = 1u << 1,
    E28a = 1u << 2,
    E28aW = 1u << 3,
    E27 = 1u << 4,
    E27W = 1u << 5,
    E28 = 1u << 6,
    E28W = 1u << 7,
};
inline constexpr unsigned kAllEditions = 0xFFu;
inline constexpr unsigned kCurrent = E27a | E27aW | E28a | E28aW;
inline constexpr unsigned kOlder = E27 | E27W | E28 | E28W;
inline constexpr unsigned kClassYearForms = E27a | E27aW | E27 | E27W;
inline constexpr unsigned kLeavingForms = E28a | E28aW | E28 | E28W;
inline constexpr unsigned kClassYearPlain = E27a | E27;
inline constexpr unsigned kDistinction = E27aW | E28aW | E27W | E28W;

enum class Scale { None, Behaviour, Subject, Religion, PhysicalEducation, FreeRow };

// The items a grade combo offers, in order.
const QStringList& scaleItems(Scale scale);

// One certificate variable, by its short name ("RokSzkolny1_STR1": without "ZMIENNA_" and
// without the storage marker).
struct Field {
    QString shortName;
    bool combo = false; // an editable grade combo; otherwise an edit
    int limit = 0;      // most characters the user may type; 0: no limit of its own
    Scale scale = Scale::None;
    bool disabled = false;
    bool readOnly = false;
    QString designText; // what the edit holds until the form is first cleared
    unsigned editions = 0;
    int page() const; // 1 to 3, from the page marker

    QString controlName() const; // "ZMIENNA_" + short name + marker of its kind
};

// Every certificate variable of any edition; null for an unknown short name.
const QList<Field>& fields();
const Field* findField(const QString& shortName);

// One certificate form.
struct Variant {
    QString className; // "TFKlasa1a"
    Design design;
    Edition edition;
    bool distinction() const { return (edition & kDistinction) != 0; }
};

const QList<Variant>& variants(); // the twelve, in the order of the form registry's walk
const Variant* findVariant(const QString& className);

// The short names of a form's variables in declaration order (the order of its stored rows).
QStringList declarationOrder(const Variant& variant);
// The same as control names.
QStringList declarationControlNames(const Variant& variant);

// A fixed printed text of a certificate.
struct Label {
    QString name; // "STALY_" + name + page marker + "_DATA_LABEL"
    QString text;
    int page() const;
};
QList<Label> labels(const Variant& variant);

// One school field exchanged with the template dialog: the dialog's control and the
// certificate's control.
struct TemplatePair {
    QString templateName;
    QString certificateName;
};
QList<TemplatePair> templatePairs(const Variant& variant);

// The identity fields a certificate takes from the student-data dialog on every load.
inline const QString kNameField = QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT");
inline const QString kBirthDateField = QStringLiteral("ZMIENNA_DataUrodzenia_STR1_DATA_EDIT");
inline const QString kBirthTownField = QStringLiteral("ZMIENNA_MiejsceUrodzenia_STR1_DATA_EDIT");
inline const QString kPeselField = QStringLiteral("ZMIENNA_NumerPESEL_STR1_DATA_EDIT");
inline const QString kNumberField = QStringLiteral("ZMIENNA_NrNaSwiadectwie_STR1_DATA_EDIT");
// The feminine endings; each form sets those it has.
const QStringList& endingFields();

// The extended-scope remarks: every control whose name contains this gets one blank when empty.
inline const QString kExtendedScopeMarker = QStringLiteral("ZMIENNA_ZakRoz");

// The ending of "promocj" that a new student starts with, and the forms that get it.
inline const QString kPromotionEndingField = QStringLiteral("ZMIENNA_PromocjiE_STR1_DATA_EDIT");
inline const QString kNewStudentPromotionEnding = QStringLiteral("ę");
const QStringList& promotionEndingForms(); // class names

} // namespace morv::forms::cert
