// Writes every installed data file of the program into the folder named on the command line.
#include "datagen.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // The preview backgrounds are painted with fonts, which need a GUI application but no
    // display. Always the same platform plug-in, so the pictures come out the same bytes
    // whatever session the build runs in.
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
