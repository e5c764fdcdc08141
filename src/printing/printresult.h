#pragma once

#include <optional>
#include <QFuture>
#include <QPromise>
#include <QString>

// The answer of every printer operation: nothing when the bytes were delivered, otherwise the
// one-line message to show. Connection failures and time-outs are answers, never exceptions.
//
// How waiting works in the printer code: an operation that waits for a printer, the spooler or
// a process returns a QFuture at once and never blocks the event thread. Its value arrives on
// the event thread; callers continue it there with a context object:
//
//     printers.sendToPrinter(config, bytes).then(this, [](PrintResult r) { ... });
//
// Every such future finishes with a value (a failure is a message, a time-out too), so the
// continuation always runs. Only the spooler job itself runs on a worker thread.
using PrintResult = std::optional<QString>;

// A future that already holds its value, for answers known without waiting. (makeReadyFuture
// would take a QList as a list of results rather than one value.)
template <typename T> QFuture<T> readyFuture(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// The texts the user sees; the screens show them as they are.
namespace printmsg {

inline QString didNotAnswer() {
    return QStringLiteral(
        "The printer did not answer. Check that it is on, connected and has paper.");
}
inline QString couldNotReach(const QString& host, int port) {
    return QStringLiteral("Could not reach printer %1:%2").arg(host, QString::number(port));
}
inline QString cannotOpen(const QString& name) {
    return QStringLiteral("Cannot open printer \"%1\". Check the name and that it is installed.")
        .arg(name);
}
inline QString jobNotAccepted() {
    return QStringLiteral("The printer did not accept the job");
}
inline QString pageNotAccepted() {
    return QStringLiteral("The printer did not accept the page");
}
inline QString failedPartWay() {
    return QStringLiteral("Printing failed part way");
}
// problem is one of the phrases of problemFromPrinterStatus, such as "is offline".
inline QString printerProblem(const QString& name, const QString& problem) {
    return QStringLiteral("The printer \"%1\" %2. Switch it on, check the connection, then print "
                          "again from Reports.")
        .arg(name, problem);
}
inline QString bluetoothAndroidOnly() {
    return QStringLiteral("Bluetooth printing works on Android phones only");
}
inline QString choosePrinterFirst() {
    return QStringLiteral("Choose a printer first");
}
inline QString enterAddressFirst() {
    return QStringLiteral("Enter the printer IP address first");
}

} // namespace printmsg
