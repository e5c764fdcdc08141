#pragma once

#include <optional>
#include <QByteArray>
#include <QImage>
#include <QString>

// The stored logo PNG stays below this many bytes, so decoding it for every bill stays cheap.
inline constexpr qsizetype maxLogoPngBytes = 24 * 1024;
// The tallest logo printed, in dots.
inline constexpr int maxLogoDotsHigh = 600;

// The bytes of a standard base64 text; none for an empty or malformed text.
std::optional<QByteArray> logoFromBase64(const QString& text);

// Leading underscores are the project's own names, so they live in its namespace.
namespace kelvora {
// Any picture the image decoder recognises from its bytes (PNG, JPEG and others); none when it
// recognises nothing.
std::optional<QImage> _decode(const QByteArray& bytes);
} // namespace kelvora

// The GS v 0 raster command of a base64 logo, at most maxDots wide (never enlarged) and 600
// dots high, dithered to black and white; empty when the text or the picture cannot be read,
// and the bill then prints without a logo.
QByteArray logoRaster(const QString& base64, int maxDots);

// A PNG of a picture the owner picked, the longer side at most 256 pixels and shrunk further
// until it fits maxLogoPngBytes; none when it is no picture or does not fit even at 61 pixels.
std::optional<QByteArray> shrinkLogoPng(const QByteArray& bytes);
