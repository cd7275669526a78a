#include "graphics/numtext.h"

#include <cmath>

namespace gfx {

namespace {

// Both widths share the digits; Real is the width of the caller's value.
template <typename Real>
void encode(Real value, int decimals, std::string& text, std::int16_t& count, bool& overflow) {
    const std::size_t length = text.size();
    text.assign(length, ' ');
    count = 0;
    overflow = false;
    std::size_t used = 0;
    auto put = [&](char c) {
        if (overflow) return;
        if (used >= length) {
            overflow = true;
            return;
        }
        text[used++] = c;
    };
    auto digit = [&](Real d) {
        int n = static_cast<int>(d);
        put(static_cast<char>('0' + (n < 0 ? 0 : (n > 9 ? 9 : n))));
    };

    if (length < 2 || !std::isfinite(value)) overflow = true;
    if (value < 0) put('-');
    // A count of decimals below zero asks for none: the value is rounded to
    // a whole number.
    if (decimals < 0) decimals = 0;
    const Real ten = 10;
    Real a = std::fabs(value) + Real(0.5) * std::pow(ten, static_cast<Real>(-decimals));
    if (!std::isfinite(a)) overflow = true;
    if (!overflow) {
        // Zero, whose half unit of so many decimals is below the smallest
        // real, has no logarithm: it is written as "0" like any value below 1.
        int e = -1;
        if (a > 0) {
            e = static_cast<int>(std::log10(a));
            Real q = std::trunc(a / std::pow(ten, static_cast<Real>(e)));
            if (q >= 10) ++e;
            if (q == 0) --e;
        }
        if (e < 0) {
            put('0');
        } else {
            for (int k = e; k >= 0 && !overflow; --k) {
                Real p = std::pow(ten, static_cast<Real>(k));
                Real d = std::trunc(a / p);
                digit(d);
                a -= d * p;
            }
        }
        if (decimals > 0) {
            put('.');
            for (int i = 0; i < decimals && !overflow; ++i) {
                a = 10 * a;
                Real d = std::trunc(a);
                digit(d);
                a -= d;
            }
        }
    }
    if (overflow) {
        text.assign(length, '*');
        count = 0;
        return;
    }
    count = static_cast<std::int16_t>(used);
}

}  // namespace

void RENCOD(float value, std::int16_t decimals, std::string& text, std::int16_t& count, bool& overflow) {
    encode<float>(value, decimals, text, count, overflow);
}

void DENCOD(double value, std::int16_t decimals, std::string& text, std::int16_t& count, bool& overflow) {
    encode<double>(value, decimals, text, count, overflow);
}

}  // namespace gfx
