#pragma once

#include "printing/spooler.h"

// For platforms without a print spooler (Android phones): no printers are installed, so a
// write cannot open its printer and the listing is empty.
class NoSpooler final : public Spooler {
public:
    PrintResult printRaw(const QString& name, const QByteArray& bytes) override;
    PrintResult reportedProblem(const QString& name) override;
    QStringList listPrintersFast() override;

protected:
    QString listProgram() const override { return QString(); }
    QStringList listArguments() const override { return {}; }
};
