#pragma once
// Qt's own texts (the Yes and No of message boxes, the file and print dialogs) in Polish, from
// the translations that the system's Qt installs.
class QCoreApplication;

namespace morv {

// Loads the Polish translation of Qt's base module from Qt's translations folder and installs
// it into the application. False when the translation is not installed: Qt's texts then stay
// English and nothing else changes.
bool installQtPolishTranslation(QCoreApplication& app);

} // namespace morv
