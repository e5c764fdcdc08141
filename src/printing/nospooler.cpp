#include "printing/nospooler.h"

PrintResult NoSpooler::writeRawToWindowsPrinter(const QString& name, const QByteArray&) {
    return printmsg::cannotOpen(name);
}

PrintResult NoSpooler::windowsPrinterProblem(const QString&) {
    return std::nullopt;
}

QStringList NoSpooler::_listPrintersFast() {
    return {};
}
