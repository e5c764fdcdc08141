#pragma once

#include "printing/spooler.h"

// The spooler on Windows: winspool. A printer "installed in Windows" is written as one RAW
// document of one page, so the driver passes the ESC/POS bytes to the printer untouched.
class WinSpooler final : public Spooler {
public:
    using Spooler::Spooler;

    PrintResult printRaw(const QString& name, const QByteArray& bytes) override;
    PrintResult reportedProblem(const QString& name) override;
    // Local printers and printer connections (EnumPrintersW, level 4).
    QStringList listPrintersFast() override;

protected:
    // PowerShell's Get-Printer, which also sees printers EnumPrintersW can miss.
    QString listProgram() const override;
    QStringList listArguments() const override;
};
