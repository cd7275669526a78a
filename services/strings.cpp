/*
 * Turns fixed-length texts and 16- or 32-bit integers into new values, keeping no state between
 * calls. The text routines take their output length from out_length, build the result in a string
 * of their own and move it into the caller's at the end, which is what lets input and output share
 * storage. The shift routines turn direction into the sign of a count and leave the work to
 * shift_bits. The clock forms without a reading take one from rt::now() and pass it to the forms
 * that split it.
 */
#include "services/strings.h"

#include <algorithm>

namespace svc {

namespace {

std::size_t out_length(const std::string& result, std::string_view text) {
    return result.empty() ? text.size() : result.size();
}

// Logical shift of the low `bits` bits of value: left for count > 0, right
// for count < 0; a shift by the width or more gives 0.
std::uint64_t shift_bits(std::uint64_t value, long long count, int bits) {
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    value &= mask;
    // Large counts must be caught before the operators run, because in C++ a shift by the type's
    // width or more is undefined.
    if (count >= bits || count <= -bits) return 0;
    if (count >= 0) return (value << count) & mask;
    return value >> (-count);
}

}  // namespace

void ENDSTR(std::string_view text, std::int16_t& position) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    // Capped at 32767, since a longer length would not fit the 16-bit position.
    position = static_cast<std::int16_t>(std::min<std::size_t>(n, INT16_MAX));
}

std::int16_t ENDSTR(std::string_view text) {
    std::int16_t position = 0;
    ENDSTR(text, position);
    return position;
}

void CVCASE(std::string_view text, std::string& result) {
    std::string out(out_length(result, text), ' ');
    const std::size_t n = std::min(text.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    result = std::move(out);
}

void RMVBNK(std::string_view text, std::string& result) {
    std::string out(out_length(result, text), ' ');
    std::size_t first = text.find_first_not_of(' ');
    if (first != std::string_view::npos) {
        std::string_view rest = text.substr(first);
        std::copy_n(rest.begin(), std::min(rest.size(), out.size()), out.begin());
    }
    result = std::move(out);
}

std::int16_t ILS(std::int16_t value, std::int16_t count) {
    // The sign bit is not copied on the way right: -1 with count -4 goes in as 0xFFFF and gives
    // 0x0FFF, 4095.
    return static_cast<std::int16_t>(shift_bits(static_cast<std::uint16_t>(value), count, 16));
}

std::int16_t IRS(std::int16_t value, std::int16_t count) {
    return static_cast<std::int16_t>(shift_bits(static_cast<std::uint16_t>(value), -static_cast<long long>(count), 16));
}

std::int32_t ILS4(std::int32_t value, std::int32_t count) {
    return static_cast<std::int32_t>(shift_bits(static_cast<std::uint32_t>(value), count, 32));
}

std::int32_t IRS4(std::int32_t value, std::int32_t count) {
    // Negated as long long, because -count in 32 bits would overflow for the lowest count.
    return static_cast<std::int32_t>(shift_bits(static_cast<std::uint32_t>(value), -static_cast<long long>(count), 32));
}

std::int16_t ILT(std::int16_t value, std::int16_t n) {
    const int kept = std::clamp<int>(n, 0, 16);
    // For n = 4, 0xFFFF << 12 cut to 16 bits is 0xF000, so the value 0x1234 gives 0x1000.
    const unsigned mask = (0xFFFFu << (16 - kept)) & 0xFFFFu;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value) & mask);
}

std::int16_t IRT(std::int16_t value, std::int16_t n) {
    const int kept = std::clamp<int>(n, 0, 16);
    const unsigned mask = (1u << kept) - 1u;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value) & mask);
}

void DATE(const rt::DateTime& reading, std::int16_t& year, std::int16_t& month, std::int16_t& day) {
    year = static_cast<std::int16_t>(reading.year);
    month = static_cast<std::int16_t>(reading.month);
    day = static_cast<std::int16_t>(reading.day);
}

void TIME(const rt::DateTime& reading, std::int16_t& hour, std::int16_t& minute, std::int16_t& second) {
    hour = static_cast<std::int16_t>(reading.hour);
    minute = static_cast<std::int16_t>(reading.minute);
    second = static_cast<std::int16_t>(reading.second);
}

void DATE(std::int16_t& year, std::int16_t& month, std::int16_t& day) { DATE(rt::now(), year, month, day); }

void TIME(std::int16_t& hour, std::int16_t& minute, std::int16_t& second) { TIME(rt::now(), hour, minute, second); }

}  // namespace svc
