#pragma once
// What a record-sheet page asks of a certificate when its "Wczytaj dane z wybranego
// świadectwa" button is pressed. The forms library only declares it: the transfers live in a
// library above the forms (they read certificate forms and write record-sheet pages), and the
// program installs them in the form registry at start-up.
#include <QString>

namespace morv::forms {

class SheetTransfer {
public:
    virtual ~SheetTransfer() = default;
    // The certificate form of class certClass ("TFKlasa1a" …) copies its results into record
    // sheet page `page` (2 … 7 as the certificate's transfer numbers them), column `column`
    // (1 …), with the subject names when `names` is set. Writes only the page's controls;
    // nothing is stored until the page's OK.
    virtual void vFunCopyCertToSheet(const QString& certClass, int page, int column,
                                     bool names) = 0;
};

} // namespace morv::forms
