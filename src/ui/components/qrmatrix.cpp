#include "ui/components/qrmatrix.h"

#include <memory>
#include <qrencode.h>

QrMatrix encodeQr(const QString& text) {
    if (text.isEmpty())
        return {};
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the encoder pick the smallest version; mixed modes keep the symbol small,
    // and case is kept, as a payee id or a name must read back exactly.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};
    QrMatrix m;
    m.size = code->width;
    m.dark.resize(static_cast<std::size_t>(m.size) * static_cast<std::size_t>(m.size));
    // Bit 0 of each byte marks a dark module; the other bits describe its role in the symbol.
    for (std::size_t i = 0; i < m.dark.size(); ++i)
        m.dark[i] = (code->data[i] & 1) != 0;
    return m;
}
