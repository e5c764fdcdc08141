#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora::server {

std::string trimmed(std::string_view text);
std::string lowerCased(std::string_view text);
// At most `max` bytes of the text, cut before a character rather than inside one.
std::string clipped(std::string text, std::size_t max);
// An Indian mobile number: ten digits, the first 6 to 9.
bool isMobile(std::string_view text);
// Something@something.something without spaces, at most 120 characters.
bool isEmail(std::string_view text);
// 4 to 6 digits.
bool isPin(std::string_view text);
// A staff login as the devices clean it: a mobile number unchanged, or a lower-cased email.
std::optional<std::string> cleanLogin(std::string_view text);

} // namespace kelvora::server
