#pragma once

// The product and the version this program is, as shown to people and compared with newer ones.
inline constexpr const char* appName = "kelvora";
inline constexpr const char* appVersion = "1.0.0";
