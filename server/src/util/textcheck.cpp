/*
 * Cleans and checks short texts such as logins and PINs. The checks change nothing and expect text
 * that is already trimmed; cleanLogin joins them by trimming, trying the mobile form, then
 * lower-casing and trying the email form.
 */
#include "util/textcheck.h"

#include <algorithm>
#include <cctype>

namespace kelvora::server {

namespace {
bool isSpace(char c) {
    // The cast matters: std::isspace is undefined for negative values, which bytes above 127 are
    // where char is signed.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

std::string trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string lowerCased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        // Only A to Z change, so the bytes of other UTF-8 characters stay intact.
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

std::string clipped(std::string text, std::size_t max) {
    if (text.size() <= max)
        return text;
    // text[end] is the first byte to be cut off. For "aé" (3 bytes) and a max of 2 it is the
    // second byte of "é", so end steps back to 1 and "a" remains.
    std::size_t end = max;
    // Step back over UTF-8 continuation bytes (10xxxxxx) to the start of a character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

bool isMobile(std::string_view text) {
    return text.size() == 10 && text[0] >= '6' && text[0] <= '9' &&
           std::all_of(text.begin(), text.end(), isDigit);
}

bool isEmail(std::string_view text) {
    if (text.size() > 120 || std::any_of(text.begin(), text.end(), isSpace))
        return false;
    const auto at = text.find('@');
    if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
        return false;
    // A dot inside the domain, with something before and after it.
    const std::string_view domain = text.substr(at + 1);
    // The first and last characters are left out of the search: "a.b" passes, ".ab" and "ab." do
    // not.
    return domain.size() >= 3 &&
           domain.substr(1, domain.size() - 2).find('.') != std::string_view::npos;
}

bool isPin(std::string_view text) {
    return text.size() >= 4 && text.size() <= 6 && std::all_of(text.begin(), text.end(), isDigit);
}

std::optional<std::string> cleanLogin(std::string_view text) {
    std::string login = trimmed(text);
    if (isMobile(login))
        return login;
    login = lowerCased(login);
    if (isEmail(login))
        return login;
    return std::nullopt;
}

} // namespace kelvora::server
