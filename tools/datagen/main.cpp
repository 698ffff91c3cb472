// Writes every installed data file of the program into the folder named on the command line.
#include "datagen.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
