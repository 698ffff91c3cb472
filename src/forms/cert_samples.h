#pragma once
// The calibration sample texts of the certificates. One rule serves all of them: a variable
// that stands on an older and a current certificate gets the same text on both.
#include <QString>

namespace morv::forms::cert {

// The sample text of a certificate variable, by its control name
// ("ZMIENNA_Klasa_STR1_DATA_EDIT" -> "klasa").
QString sampleText(const QString& controlName);

} // namespace morv::forms::cert
