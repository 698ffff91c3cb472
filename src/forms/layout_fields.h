#pragma once
// How a form shows its printed objects on screen: controls and fixed texts sit on their
// layout boxes in the printed font and alignment, scaled onto the form's page picture.
#include "forms/document_form.h"
#include "layouts/blank_painter.h"
#include "layouts/layout.h"

#include <QFont>

class QLabel;
class QWidget;

namespace morv::forms {

class FormBuilder;
struct ControlDesc;
class MemoEdit;

// The built-in layout of a calibration table; a missing one is a build fault (throws).
const layouts::Layout& builtinLayout(const QString& table);
// The built-in layout that places a form's controls, the one the document catalogue prints
// the form with; a form without one is a build fault (throws).
const layouts::Layout& formLayout(const QString& formClass);
// The object of that name in a layout; a missing one is a build fault (throws).
const layouts::LayoutObject& layoutObject(const layouts::Layout& layout, const QString& name);

Qt::Alignment alignmentOf(int align);
// The printed font of an object, scaled onto the form's picture.
QFont screenFont(const layouts::LayoutObject& object, double scale);
// An edit or combo drawn as a filled-in line of the blank.
void styleField(QWidget* field, const layouts::LayoutObject& object, double scale);
// A fixed text; it is never cut and spills out of its box as its alignment says.
void styleLabel(QLabel* label, const layouts::LayoutObject& object, double scale);
// Adds a memo of hard lines that spans the printed rows of its `lines` lines ("<name>01" …):
// in the first line's font, without frame, margin or scroll bars, so the lines stand where the
// page prints them.
MemoEdit* addMemoOverLines(FormBuilder& builder, ControlDesc desc, const layouts::Layout& layout,
                           int lines, double scale);
// Paints page `page` of the blank behind the canvas's controls. The picture is made when the
// page is first seen (many forms are never shown) and again only when the canvas's size changes.
void paintBlankPage(PageCanvas& canvas, const layouts::Layout& layout, int page,
                    const layouts::BlankOptions& options = {});

} // namespace morv::forms
