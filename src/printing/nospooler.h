#pragma once

#include "printing/spooler.h"

// For platforms without a print spooler (Android phones): no printers are installed, so a
// write cannot open its printer and the listing is empty.
class NoSpooler final : public Spooler {
public:
    PrintResult writeRawToWindowsPrinter(const QString& name, const QByteArray& bytes) override;
    PrintResult windowsPrinterProblem(const QString& name) override;
    QStringList _listPrintersFast() override;

protected:
    QString _listProgram() const override { return QString(); }
    QStringList _listArguments() const override { return {}; }
};
