/*
 * Talks to winspool through short blocking calls that share no state, so several threads can be
 * inside at once. Each operation opens what it needs, takes its buffers from an arena on its own
 * stack and releases everything on return, whichever way it leaves. Printing goes in a fixed
 * order: open the printer, start a document, start a page, write, then end them in reverse. The
 * two queries call winspool twice, first for the buffer size and then for the data.
 */
#include "printing/winspooler.h"

#include <cstring>
#include <memory_resource>
#include <string>
#include <windows.h>
#include <winspool.h>

namespace {
using Arena = std::pmr::monotonic_buffer_resource;

// The name as the UTF-16 text winspool wants, in the call's arena.
std::pmr::wstring wide(const QString& text, Arena& arena) {
    std::pmr::wstring out(&arena);
    // The size is in UTF-16 units, so surrogate pairs fit. toWCharArray writes no terminator; the
    // one winspool needs is the string's own, behind the resized text.
    out.resize(static_cast<size_t>(text.size()));
    text.toWCharArray(out.data()); // wchar_t is UTF-16 on Windows
    return out;
}

// Closes an opened printer on every way out of a call.
struct PrinterHandle {
    // Null until openPrinter succeeds, so a failed open closes nothing.
    HANDLE handle = nullptr;
    PrinterHandle() = default;
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;
    ~PrinterHandle() {
        if (handle)
            ClosePrinter(handle);
    }
};

// Ends a started document on every way out, before the printer is closed.
struct OpenDocument {
    // Borrowed from the PrinterHandle, which must outlive this object. Create it only after
    // StartDocPrinterW has succeeded, or a document that never began would be ended.
    HANDLE handle;
    explicit OpenDocument(HANDLE h) : handle(h) {}
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;
    ~OpenDocument() { EndDocPrinter(handle); }
};

// The name is not const because OpenPrinterW takes a writable pointer. The handle is passed on
// only after success.
bool openPrinter(std::pmr::wstring& name, PrinterHandle& printer) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(name.data(), &handle, nullptr))
        return false;
    printer.handle = handle;
    return true;
}
} // namespace

PrintResult WinSpooler::printRaw(const QString& name, const QByteArray& bytes) {
    // All memory of the call comes from this arena and goes with it at the end.
    Arena arena;
    std::pmr::wstring printerName = wide(name, arena);
    std::pmr::wstring docName(L"Restaurant print", &arena);
    std::pmr::wstring dataType(L"RAW", &arena);

    PrinterHandle printer;
    if (!openPrinter(printerName, printer))
        return printmsg::cannotOpen(name);

    DOC_INFO_1W info{};
    info.pDocName = docName.data();
    info.pOutputFile = nullptr;
    info.pDatatype = dataType.data();
    if (StartDocPrinterW(printer.handle, 1, reinterpret_cast<LPBYTE>(&info)) == 0)
        return printmsg::jobNotAccepted();
    // Declared after the printer, so it is destroyed before it and the document ends while the
    // handle is still open.
    OpenDocument document(printer.handle);

    if (!StartPagePrinter(printer.handle))
        return printmsg::pageNotAccepted();

    // WritePrinter takes a 32-bit length, and the cast below would silently shorten a larger slip.
    // The page has no guard object, so it is ended by hand on this way out too.
    if (bytes.size() > static_cast<qsizetype>(MAXDWORD)) {
        EndPagePrinter(printer.handle);
        return printmsg::failedPartWay();
    }
    const auto length = static_cast<DWORD>(bytes.size());
    // A writable copy, as WritePrinter's buffer parameter is not const; an empty slip still gets a
    // valid pointer.
    auto* buffer = static_cast<char*>(arena.allocate(length ? length : 1));
    std::memcpy(buffer, bytes.constData(), length);
    DWORD written = 0;
    const BOOL ok = WritePrinter(printer.handle, buffer, length, &written);
    EndPagePrinter(printer.handle);
    // A successful call may have taken fewer bytes than asked, and half a slip counts as a
    // failure.
    if (!ok || written != length)
        return printmsg::failedPartWay();
    return std::nullopt;
}

PrintResult WinSpooler::reportedProblem(const QString& name) {
    try {
        Arena arena;
        std::pmr::wstring printerName = wide(name, arena);
        PrinterHandle printer;
        if (!openPrinter(printerName, printer))
            return std::nullopt; // the write reports it
        DWORD needed = 0;
        // Meant to fail: with no buffer it only reports the bytes needed. That is more than the
        // structure's size, as its strings are stored behind it.
        GetPrinterW(printer.handle, 2, nullptr, 0, &needed);
        if (needed == 0)
            return std::nullopt;
        void* buffer = arena.allocate(needed, alignof(PRINTER_INFO_2W));
        if (!GetPrinterW(printer.handle, 2, static_cast<LPBYTE>(buffer), needed, &needed))
            return std::nullopt;
        const auto* info = static_cast<const PRINTER_INFO_2W*>(buffer);
        if (const auto problem = problemFromPrinterStatus(info->Status))
            return printmsg::printerProblem(name, *problem);
    } catch (...) {
        // A failing check never stops a print.
    }
    return std::nullopt;
}

QStringList WinSpooler::listPrintersFast() {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    Arena arena;
    DWORD needed = 0;
    DWORD returned = 0;
    // Asks for the size only; zero means there is nothing to list. If the list grows before the
    // second call, that call fails and the result is empty, which makes installedPrinters() ask
    // the process.
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &returned);
    if (needed == 0)
        return {};
    void* buffer = arena.allocate(needed, alignof(PRINTER_INFO_4W));
    if (!EnumPrintersW(flags, nullptr, 4, static_cast<LPBYTE>(buffer), needed, &needed, &returned))
        return {};
    const auto* printers = static_cast<const PRINTER_INFO_4W*>(buffer);
    QStringList names;
    // The names point into the arena's buffer, so they are copied into QStrings before it goes.
    for (DWORD i = 0; i < returned; ++i)
        if (printers[i].pPrinterName)
            names << QString::fromWCharArray(printers[i].pPrinterName);
    return names;
}

QString WinSpooler::listProgram() const {
    return QStringLiteral("powershell");
}

QStringList WinSpooler::listArguments() const {
    // Without a profile no start-up script can add output that would be read as printer names, and
    // the non-interactive mode keeps prompts from holding up the process.
    return {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
            QStringLiteral("-Command"), QStringLiteral("Get-Printer | ForEach-Object { $_.Name }")};
}
