// Prints ESC/POS slip files (such as the .fail files of the slip tests) as readable text.
//   slipview FILE...
#include "printing/sliptext.h"

#include <cstdio>
#include <QFile>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (int a = 1; a < argc; ++a) {
        QFile file(QString::fromLocal8Bit(argv[a]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", argv[a], qPrintable(file.errorString()));
            status = 1;
            continue;
        }
        if (argc > 2)
            std::printf("== %s\n", argv[a]);
        for (const QString& line : slipText(file.readAll()))
            std::printf("%s\n", line.toUtf8().constData());
    }
    return status;
}
