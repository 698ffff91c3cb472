#pragma once
// The pictures of the main window's tool bar, drawn by code so that every button says what it
// does on any desktop, also one without an icon theme.
#include <QIcon>

namespace morv {

enum class ToolPicture {
    NewFile,
    OpenFile,
    Save,
    SchoolTemplate,
    AddStudent,
    EditStudent,
    DeleteStudent,
    EditDocument,
    Print,
    Help,
    Message,
};

// Our own picture, at the sizes a tool bar asks for.
QIcon ownToolIcon(ToolPicture picture);
// The desktop theme's icon of that name where the theme has one, otherwise our own.
QIcon toolIcon(const QString& themeName, ToolPicture picture);

} // namespace morv
