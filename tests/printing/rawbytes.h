#pragma once

#include <initializer_list>
#include <QByteArray>

// Expected slip bytes, written out from the ESC/POS command table (decimal byte values), so that
// the golden tests never take their expectations from the builder they check.
namespace raw {

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

inline const QByteArray init = bytes({27, 64});
inline const QByteArray alignLeft = bytes({27, 97, 0});
inline const QByteArray alignCentre = bytes({27, 97, 1});
inline const QByteArray alignRight = bytes({27, 97, 2});
inline const QByteArray boldOn = bytes({27, 69, 1});
inline const QByteArray boldOff = bytes({27, 69, 0});
inline const QByteArray sizeNormal = bytes({29, 33, 0});
inline const QByteArray sizeTall = bytes({29, 33, 1});
inline const QByteArray sizeBig = bytes({29, 33, 17});
inline const QByteArray cut = bytes({29, 86, 66, 0});
inline QByteArray feed(int n) {
    return bytes({27, 100, n});
}

inline const QByteArray qrModel2 = bytes({29, 40, 107, 4, 0, 49, 65, 50, 0});
inline const QByteArray qrModule6 = bytes({29, 40, 107, 3, 0, 49, 67, 6});
inline const QByteArray qrLevelM = bytes({29, 40, 107, 3, 0, 49, 69, 49});
inline const QByteArray qrPrint = bytes({29, 40, 107, 3, 0, 49, 81, 48});

inline const QByteArray sep32 = QByteArray(32, '-') + '\n';
inline const QByteArray sep48 = QByteArray(48, '-') + '\n';

} // namespace raw
