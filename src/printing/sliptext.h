#pragma once

#include <QByteArray>
#include <QStringList>

// Reads back the ESC/POS commands the slips use, one text line per printed line or command, so
// that tests and people can look at a slip without a printer:
//
//   [INIT] [FEED 3] [CUT] [QR: upi://pay?...] [IMAGE 352x120]    commands that print no text
//   C B 2x2 |KELVORA CAFE|                                       a printed line
//
// A printed line starts with its alignment (L, C or R), "B" when bold or "-", and the character
// size as width x height; the text stands between the bars, so trailing spaces show. An image
// is as wide as its rows' bytes hold (a multiple of 8 dots). A style change in the middle of a
// line shows inline as {B+}, {B-}, {2x1} or {align R}; any other byte shows as <1F>, and reading
// goes on with the next byte. A line still open at the end is marked "(no line end)".
QStringList slipText(const QByteArray& bytes);
