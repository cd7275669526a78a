// Numbers to text and back for the card reader and the screen: integer and
// fixed-point texts, rounding to integers, and the substring test.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/format.h"
#include "services/cards.h"

namespace svc {

namespace {

// Right-aligns the digits into the text, or fills it with "*" when they do
// not fit; an empty text takes the digits as they are.
void place_right(const std::string& digits, std::string& text, char fill) {
    if (text.empty()) {
        text = digits;
    } else if (digits.size() > text.size()) {
        text.assign(text.size(), '*');
    } else {
        text.assign(text.size() - digits.size(), fill);
        text += digits;
    }
}

}  // namespace

bool LSCAN4(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }

void INCOD(std::int16_t value, std::string& text, std::int16_t base, char fill, bool is_signed) {
    if (base < 2 || base > 36) {
        text.assign(text.empty() ? 1 : text.size(), '*');
        return;
    }
    // Worked in 32 bits, so that -32768 and the unsigned values have digits.
    const bool negative = is_signed && value < 0;
    std::int32_t v = is_signed ? std::abs(static_cast<std::int32_t>(value))
                               : static_cast<std::int32_t>(static_cast<std::uint16_t>(value));
    std::string digits;
    do {
        const int digit = static_cast<int>(v % base);
        digits.insert(digits.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10)));
        v /= base;
    } while (v != 0);
    if (negative) digits.insert(digits.begin(), '-');
    place_right(digits, text, fill);
}

void RNCOD(float value, std::string& text, std::int16_t decimals) {
    if (decimals < 0 || decimals > 9) {
        text.assign(text.empty() ? 1 : text.size(), '*');
        return;
    }
    const std::string layout = "(F20." + std::to_string(decimals) + ")";
    std::vector<std::string> records;
    if (rt::format_records(layout, {value}, records) != 0 || records.empty()) {
        text.assign(text.empty() ? 1 : text.size(), '*');
        return;
    }
    const std::string& field = records.front();
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos || field.find('*') != std::string::npos) {
        text.assign(text.empty() ? 1 : text.size(), '*');
        return;
    }
    place_right(field.substr(first), text, ' ');
}

void TOINTG(std::span<const float> reals, std::int16_t count, std::span<std::int16_t> integers) {
    const std::size_t n = std::min({reals.size(), integers.size(), static_cast<std::size_t>(std::max<std::int16_t>(count, 0))});
    for (std::size_t i = 0; i < n; ++i) {
        const double r = std::trunc(static_cast<double>(reals[i]) + 0.5);
        integers[i] = static_cast<std::int16_t>(std::isnan(r) ? 0.0 : std::clamp(r, -32768.0, 32767.0));
    }
}

}  // namespace svc
