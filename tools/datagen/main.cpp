// Writes every installed data file of the program into the folder named on the command line.
#include "datagen.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // The seal's rim text needs the font database, which needs a GUI application; no
    // display is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: morv_datagen <output folder>\n");
        return 2;
    }
    const QString out = QDir::cleanPath(QString::fromLocal8Bit(argv[1]));
    QString error;
    if (!morv::datagen::generateAll(out, error)) {
        std::fprintf(stderr, "morv_datagen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
