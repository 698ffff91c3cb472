#pragma once
// What an older record-sheet page asks of the program when its "Drukuj wybraną kolumnę" button
// is pressed. The forms library only declares it: drawing and printing live in libraries above
// the forms, and the program installs the print in the form registry at start-up.
namespace morv::forms {

class DocumentForm;

class SheetColumnPrint {
public:
    virtual ~SheetColumnPrint() = default;
    // Draws `page` as it stands (its current texts, saved or not) for printing, as one page of
    // the layout of `renderType`, and opens the print dialog for that one page only when the
    // drawing succeeded. Reports its own failures.
    virtual void printSheetColumn(DocumentForm& page, int renderType) = 0;
};

} // namespace morv::forms
