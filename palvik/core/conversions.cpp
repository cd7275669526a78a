/*
 * Moves characters between packed words, A1 words and strings, and lays numbers out as A1 digits.
 * Packed text is read and written one byte at a time through LDBT and STBT, on which the packing,
 * unpacking and string routines are built. Positions count from 1 and are not checked against the
 * spans, so callers must supply arrays long enough. No state is kept between calls; results go
 * into the caller's arrays and reference arguments.
 */
#include "palvik/core/conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "palvik/core/chars.h"
#include "palvik/core/text.h"
#include "runtime/fixtext.h"
#include "services/strings.h"

namespace palvik {

void LDBT(std::span<const std::int16_t> packed_text, int BYTE, std::int16_t& CHAR) {
    auto w = static_cast<std::uint16_t>(packed_text[static_cast<std::size_t>(BYTE - 1) / 2]);
    unsigned byte = BYTE % 2 == 1 ? (w & 0xFF) : (w >> 8);
    CHAR = static_cast<std::int16_t>(byte | 0x2000u);  // one character a word, blank high byte
}

// Replaces one byte and keeps its neighbour, so text can be built up in place. BYTE 3 is the low
// byte of the second word, BYTE 4 its high byte.
void STBT(std::span<std::int16_t> packed_text, int BYTE, std::int16_t CHAR) {
    auto& word = packed_text[static_cast<std::size_t>(BYTE - 1) / 2];
    auto w = static_cast<std::uint16_t>(word);
    auto c = static_cast<std::uint16_t>(static_cast<std::uint16_t>(CHAR) & 0xFF);
    w = BYTE % 2 == 1 ? static_cast<std::uint16_t>((w & 0xFF00) | c) : static_cast<std::uint16_t>((w & 0x00FF) | (c << 8));
    word = static_cast<std::int16_t>(w);
}

void PACK(std::span<const std::int16_t> a1, int FIRST, int LAST, std::span<std::int16_t> packed_text, int WORD) {
    int byte = 2 * (WORD - 1) + 1;
    for (int i = FIRST; i <= LAST; ++i, ++byte) STBT(packed_text, byte, a1[static_cast<std::size_t>(i - 1)]);
    // Without this blank an odd count would leave an old character beside the last one; three
    // characters fill one word and half of the next.
    if ((LAST - FIRST + 1) % 2 == 1) STBT(packed_text, byte, kBlankWord);  // the high byte of a half-filled word
}

void UNPAC(std::span<const std::int16_t> packed_text, int FIRST, int LAST, std::span<std::int16_t> a1, int POS) {
    for (int w = FIRST; w <= LAST; ++w) {
        for (int b = 0; b < 2; ++b) LDBT(packed_text, 2 * (w - 1) + 1 + b, a1[static_cast<std::size_t>(POS++ - 1)]);
    }
}

// Unlike PACK, this may start at either half of a word and pads nothing, so the bytes around the
// COUNT written stay as they were.
void A1TOA2(std::span<const std::int16_t> a1, int COUNT, std::span<std::int16_t> packed_text, int BYTE) {
    for (int i = 0; i < COUNT; ++i) STBT(packed_text, BYTE + i, a1[static_cast<std::size_t>(i)]);
}

void A1STRN(std::span<const std::int16_t> a1, std::string& text, int COUNT) {
    // Only an empty string takes its length from COUNT; another keeps its length, and the text is
    // cut or blank-padded to it.
    if (text.empty()) text.resize(static_cast<std::size_t>(std::max(0, COUNT)));
    std::fill(text.begin(), text.end(), ' ');
    std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(std::max(0, COUNT)), text.size(), a1.size()});
    for (std::size_t i = 0; i < n; ++i) text[i] = rt::fixtext::char1(a1[i]);
}

void A2STRN(std::span<const std::int16_t> packed_text, int COUNT, std::string& text) {
    // The string grows when too short but never shrinks; characters past COUNT remain.
    if (static_cast<int>(text.size()) < COUNT) text.resize(static_cast<std::size_t>(COUNT), ' ');
    for (int b = 1; b <= COUNT; ++b) {
        std::int16_t c = 0;
        LDBT(packed_text, b, c);
        text[static_cast<std::size_t>(b - 1)] = rt::fixtext::char1(c);
    }
}

// Fills six positions from |N1|: a sign place and five digits. On entry a negative N2 keeps
// leading zeros and omits the sign; on return N2 is the last position used. A negative N1 shifts
// the text left: -42 with N1 = -1 and N2 = 0 gives "-42" and N2 = 3.
void INTA1(std::int16_t INUM, std::span<std::int16_t> IARAY, std::int16_t N1, std::int16_t& N2) {
    if (N1 == 0) {
        N2 = 0;
        return;
    }
    const std::int16_t blank = CHARCM(kChBlank);
    int p = std::abs(N1);
    auto at = [&](int pos) -> std::int16_t& { return IARAY[static_cast<std::size_t>(pos - 1)]; };
    for (int i = p; i <= p + 5; ++i) at(i) = blank;
    // Widened before the sign is dropped, so -32768 becomes 32768.
    int value = std::abs(static_cast<int>(INUM));
    for (int i = 0, div = 10000; i < 5; ++i, div /= 10) at(p + 1 + i) = CHARCM(kChZero + (value / div) % 10);
    bool signed_text = N2 >= 0;
    if (signed_text) {
        int first = p + 1;
        while (first < p + 5 && at(first) == CHARCM(kChZero)) at(first++) = blank;
        at(first - 1) = INUM < 0 ? CHARCM(kChMinus) : blank;
    }
    if (N1 < 0) {
        int from = p;
        while (from <= p + 5 && at(from) == blank) ++from;
        int n = p + 5 - from + 1;
        // Copying upward works in place because the source never lies before the target.
        for (int i = 0; i < n; ++i) at(p + i) = at(from + i);
        for (int i = p + n; i <= p + 5; ++i) at(i) = blank;
        N2 = static_cast<std::int16_t>(p + n - 1);
    } else {
        N2 = static_cast<std::int16_t>(N1 + 5);
    }
}

// VALUE is rounded to a whole number and the point is set among its N1 digits, N2 from the right;
// a negative N2 means no point. With N1 = 6 and N2 = 2, 1234 gives "12.34" and 5 gives "0.05".
void RLTA1(double VALUE, std::int16_t N1, std::int16_t N2, std::span<std::int16_t> a1, int J) {
    const std::int16_t blank = CHARCM(kChBlank);
    auto at = [&](int pos) -> std::int16_t& { return a1[static_cast<std::size_t>(pos - 1)]; };
    double magnitude = std::fabs(VALUE) + 0.5;
    // A test that a NaN fails as well: a value that is not finite gets the
    // stars, as one too large does.
    if (!(magnitude < std::pow(10.0, N1))) {
        for (int i = J; i <= J + N1; ++i) at(i) = CHARCM(kChStar);
        return;
    }
    double rounded = std::floor(magnitude);
    bool point = N2 >= 0;
    int before = point ? std::clamp<int>(N1 - N2, 0, N1) : N1;  // digits before the point
    int end = J + N1 + (point ? 1 : 0);
    for (int i = J; i <= end; ++i) at(i) = blank;
    // The digits, with the point after the first `before` of them.
    int pos = J + 1;
    double div = std::pow(10.0, N1 - 1);
    int first_significant = 0;
    for (int i = 0; i < N1; ++i, div /= 10.0) {
        if (point && i == before) at(pos++) = CHARCM(kChPoint);
        int d = static_cast<int>(std::fmod(std::floor(rounded / div), 10.0));
        // Zeros are suppressed only before the point or, without one, before the last digit, so a
        // zero value still shows a digit.
        bool leading = first_significant == 0 && d == 0 && (point ? i < before : i < N1 - 1);
        if (!leading) {
            if (first_significant == 0) first_significant = pos;
            at(pos) = CHARCM(kChZero + d);
        }
        ++pos;
    }
    // With N2 = 0 the point follows the last digit, which the loop never reaches.
    if (point && before == N1) at(pos) = CHARCM(kChPoint);
    int point_pos = J + before + 1;
    if (point && (first_significant == 0 || first_significant > point_pos)) {
        // A point reached before any significant digit is preceded by "0".
        first_significant = point_pos;
        // When every digit follows the point, the only place before it is J, which is kept for the
        // sign, so no "0" is added.
        if (point_pos - 1 > J) {
            at(point_pos - 1) = CHARCM(kChZero);
            first_significant = point_pos - 1;
        }
    }
    if (first_significant == 0) first_significant = J + N1;  // zero without a point: "0" in the last place
    at(std::max(J, first_significant - 1)) = VALUE < 0.0 ? CHARCM(kChMinus) : blank;
}

void GTIME(std::int16_t& HOUR, std::int16_t& MINUTE, std::int16_t& SECOND, std::int16_t& /*unused*/) {
    svc::TIME(HOUR, MINUTE, SECOND);
}

void GDATE(std::int16_t& MONTH, std::int16_t& DAY, std::int16_t& YEAR) { svc::DATE(YEAR, MONTH, DAY); }

}  // namespace palvik
