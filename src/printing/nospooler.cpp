/*
 * Gives fixed answers: the problem check reports nothing, so the failing write supplies the
 * message.
 */
#include "printing/nospooler.h"

PrintResult NoSpooler::printRaw(const QString& name, const QByteArray&) {
    return printmsg::cannotOpen(name);
}

PrintResult NoSpooler::reportedProblem(const QString&) {
    return std::nullopt;
}

QStringList NoSpooler::listPrintersFast() {
    return {};
}
