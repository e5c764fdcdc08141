#pragma once

#include "printing/printresult.h"

#include <chrono>
#include <QByteArray>
#include <QFuture>

// Sends bytes to a network printer: connect, write them all, close, within one overall limit.
// Nothing is read back. Answers the did-not-answer text when the limit passes first, and the
// could-not-reach text for any other failure (refused, unreachable, unknown host, closed early,
// a port outside 1..65535).
QFuture<PrintResult> sendToNetworkPrinter(const QString& host, int port, const QByteArray& bytes,
                                          std::chrono::milliseconds limit);
