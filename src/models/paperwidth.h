#pragma once

// Characters in one printed line at normal size: 32 on 58 mm paper, 48 on anything else (80 mm).
inline int lineWidthForPaper(int paperMm) {
    return paperMm == 58 ? 32 : 48;
}
