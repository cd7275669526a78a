// Formatted input through the layout engine, and list-directed input of one
// value.
//
// Numeric fields ignore blanks (an all-blank field is 0). A real field is an
// optional sign, digits with an optional point, and an optional exponent
// (E or D, either case, with an optional sign, or a bare sign: "1.5-3"); a
// field without a point has d implied decimals. A value too small for the
// target reads as 0, one too large is a bad value.
//
// Decisions on points the classic facility left open:
// - a quoted text or nH in an input layout is a bad layout;
// - A without a width reads the rest of the record into a text, two
//   characters into a 16-bit word, four into a 32-bit one;
// - Aw wider than a word takes the rightmost characters of the field, as the
//   classic facility did; a narrower one is padded with blanks;
// - list-directed input: a comma or slash before any value (a null value) is
//   a bad value, since no caller has a value to keep; TABs count as blanks.
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/format.h"
#include "runtime/iostat.h"

namespace rt {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string without_blanks(std::string_view field) {
    std::string s;
    s.reserve(field.size());
    for (char c : field)
        if (c != ' ') s.push_back(c);
    return s;
}

// An integer: optional sign and digits; empty is 0.
int parse_int(std::string_view t, long long lo, long long hi, long long& v) {
    std::size_t i = 0;
    bool neg = false;
    if (t.empty()) {
        v = 0;
        return IOS_OK;
    }
    if (t[0] == '+' || t[0] == '-') {
        neg = t[0] == '-';
        ++i;
    }
    if (i == t.size()) return IOS_BAD_VALUE;
    long long n = 0;
    for (; i < t.size(); ++i) {
        if (!is_digit(t[i])) return IOS_BAD_VALUE;
        n = n * 10 + (t[i] - '0');
        if (n > hi + 1) return IOS_BAD_VALUE;  // beyond every target; stops overflow
    }
    if (neg) n = -n;
    if (n < lo || n > hi) return IOS_BAD_VALUE;
    v = n;
    return IOS_OK;
}

// A real in the forms the classic facility read; `implied` decimals when
// the text has no point. Empty is 0.
template <typename T>
int parse_real(std::string_view t, int implied, T& v) {
    if (t.empty()) {
        v = 0;
        return IOS_OK;
    }
    std::size_t i = 0;
    std::string text;  // sign and digits for from_chars, then "e" and the exponent
    if (t[i] == '+' || t[i] == '-') {
        if (t[i] == '-') text.push_back('-');
        ++i;
    }
    std::size_t ndigits = 0, frac = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (is_digit(c)) {
            text.push_back(c);
            ++ndigits;
            if (point) ++frac;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (ndigits == 0) return IOS_BAD_VALUE;
    long long exp10 = 0;
    if (i < t.size()) {
        char c = t[i];
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            ++i;
        } else if (c != '+' && c != '-') {
            return IOS_BAD_VALUE;
        }
        bool eneg = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            eneg = t[i] == '-';
            ++i;
        }
        if (i == t.size()) return IOS_BAD_VALUE;
        for (; i < t.size(); ++i) {
            if (!is_digit(t[i])) return IOS_BAD_VALUE;
            if (exp10 < 1000000) exp10 = exp10 * 10 + (t[i] - '0');
        }
        if (eneg) exp10 = -exp10;
    }
    exp10 -= static_cast<long long>(point ? frac : static_cast<std::size_t>(implied));
    text += 'e';
    text += std::to_string(exp10);
    T r{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), r);
    if (res.ec == std::errc::result_out_of_range) {
        // Out of range either way: too small reads as zero, too large is bad.
        std::size_t lead = text[0] == '-' ? 1 : 0;
        std::size_t first = text.find_first_not_of('0', lead);
        long long magnitude = exp10 + static_cast<long long>(ndigits) - static_cast<long long>(first - lead);
        if (magnitude >= 0) return IOS_BAD_VALUE;
        v = text[0] == '-' ? -T(0) : T(0);
        return IOS_OK;
    }
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return IOS_BAD_VALUE;
    v = r;
    return IOS_OK;
}

class InputSink final : public layout_engine::Sink {
public:
    InputSink(std::span<const InItem> targets, RecordSource source, void* context)
        : targets_(targets), source_(source), context_(context) {}

    int start() override { return next_record(); }

    bool items_left() override {
        while (item_ < targets_.size() && elem_ >= count(targets_[item_])) {
            ++item_;
            elem_ = 0;
        }
        return item_ < targets_.size();
    }
    int literal(std::string_view) override { return IOS_BAD_LAYOUT; }
    int skip(int n) override {
        pos_ += static_cast<std::size_t>(n);
        return IOS_OK;
    }
    int next_record() override {
        pos_ = 0;
        record_.clear();
        return source_(context_, record_);
    }

    int data(const layout_engine::Descriptor& desc) override {
        const InItem& t = targets_[item_];
        std::size_t k = elem_++;
        switch (desc.code) {
            case 'A':
                return read_a(t, k, desc.width);
            case 'I': {
                long long v = 0;
                std::string f = without_blanks(field(desc.width));
                switch (t.kind()) {
                    case InItem::Kind::Int16:
                    case InItem::Kind::Words16:
                        if (int st = parse_int(f, INT16_MIN, INT16_MAX, v)) return st;
                        if (t.kind() == InItem::Kind::Int16) *t.int16() = static_cast<std::int16_t>(v);
                        else t.words16()[k] = static_cast<std::int16_t>(v);
                        return IOS_OK;
                    case InItem::Kind::Int32:
                        if (int st = parse_int(f, INT32_MIN, INT32_MAX, v)) return st;
                        *t.int32() = static_cast<std::int32_t>(v);
                        return IOS_OK;
                    default:
                        return IOS_LAYOUT_MISMATCH;
                }
            }
            default: {  // 'F', 'D'
                std::string f = without_blanks(field(desc.width));
                if (t.kind() == InItem::Kind::Real) return parse_real(f, desc.decimals, *t.real());
                if (t.kind() == InItem::Kind::Real32) return parse_real(f, desc.decimals, *t.real32());
                return IOS_LAYOUT_MISMATCH;
            }
        }
    }

private:
    static std::size_t count(const InItem& t) {
        return t.kind() == InItem::Kind::Words16 ? t.words16().size() : 1;
    }

    // The next w characters of the record, blank-padded past its end.
    std::string field(int w) {
        std::string f;
        if (pos_ < record_.size()) f = record_.substr(pos_, static_cast<std::size_t>(w));
        f.resize(static_cast<std::size_t>(w), ' ');
        pos_ += static_cast<std::size_t>(w);
        return f;
    }

    int read_a(const InItem& t, std::size_t k, int w) {
        if (t.kind() == InItem::Kind::Text) {
            if (w > 0) {
                *t.text() = field(w);
            } else {
                *t.text() = pos_ < record_.size() ? record_.substr(pos_) : std::string();
                pos_ = record_.size();
            }
            return IOS_OK;
        }
        std::size_t len;
        switch (t.kind()) {
            case InItem::Kind::Int16:
            case InItem::Kind::Words16:
                if (t.kind() == InItem::Kind::Int16 && !t.int16()) return IOS_LAYOUT_MISMATCH;
                len = 2;
                break;
            case InItem::Kind::Int32:
                len = 4;
                break;
            default:  // reals, and a lone word the class cannot make
                return IOS_LAYOUT_MISMATCH;
        }
        std::string f = field(w > 0 ? w : static_cast<int>(len));
        if (f.size() > len) f.erase(0, f.size() - len);
        f.resize(len, ' ');
        unsigned long u = 0;
        for (std::size_t b = 0; b < len; ++b) u |= static_cast<unsigned long>(static_cast<unsigned char>(f[b])) << (8 * b);
        if (len == 4) *t.int32() = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
        else if (t.kind() == InItem::Kind::Int16) *t.int16() = static_cast<std::int16_t>(static_cast<std::uint16_t>(u));
        else t.words16()[k] = static_cast<std::int16_t>(static_cast<std::uint16_t>(u));
        return IOS_OK;
    }

    std::span<const InItem> targets_;
    RecordSource source_;
    void* context_;
    std::string record_;
    std::size_t pos_ = 0;
    std::size_t item_ = 0;
    std::size_t elem_ = 0;
};

struct OneRecord {
    std::string_view record;
    bool given = false;
};

int give_one_record(void* context, std::string& record) {
    auto* one = static_cast<OneRecord*>(context);
    if (one->given) return IOS_END;
    one->given = true;
    record.assign(one->record);
    return IOS_OK;
}

bool list_blank(char c) { return c == ' ' || c == '\t'; }

// The first value of a list-directed record, or IOS_END for none; `alone`
// asks for a record that holds the value and nothing but blanks after it.
int list_token(std::string_view record, std::string_view& token, bool alone) {
    std::size_t i = 0;
    while (i < record.size() && list_blank(record[i])) ++i;
    if (i == record.size()) return IOS_END;
    if (record[i] == ',' || record[i] == '/') return IOS_BAD_VALUE;
    std::size_t j = i;
    while (j < record.size() && !list_blank(record[j]) && record[j] != ',' && record[j] != '/') ++j;
    token = record.substr(i, j - i);
    if (alone)
        for (std::size_t k = j; k < record.size(); ++k)
            if (!list_blank(record[k])) return IOS_BAD_VALUE;
    return IOS_OK;
}

template <typename T>
int list_real(std::string_view record, T& v, bool alone) {
    std::string_view token;
    if (int st = list_token(record, token, alone)) return st;
    T r{};
    if (int st = parse_real(token, 0, r)) return st;
    v = r;
    return IOS_OK;
}

int list_int(std::string_view record, long long lo, long long hi, long long& v, bool alone) {
    std::string_view token;
    if (int st = list_token(record, token, alone)) return st;
    return parse_int(token, lo, hi, v);
}

int list_int16(std::string_view record, std::int16_t& v, bool alone) {
    long long n = 0;
    if (int st = list_int(record, INT16_MIN, INT16_MAX, n, alone)) return st;
    v = static_cast<std::int16_t>(n);
    return IOS_OK;
}

}  // namespace

int read_records(std::string_view layout_text, std::span<const InItem> targets, RecordSource next_record,
                 void* context) {
    InputSink sink(targets, next_record, context);
    return layout_engine::run(layout_text, sink);
}

int read_record(std::string_view layout_text, std::string_view record, std::span<const InItem> targets) {
    OneRecord one{record};
    return read_records(layout_text, targets, give_one_record, &one);
}

int parse_list_value(std::string_view record, double& v) { return list_real(record, v, false); }
int parse_list_value(std::string_view record, float& v) { return list_real(record, v, false); }
int parse_list_value(std::string_view record, std::int16_t& v) { return list_int16(record, v, false); }

int parse_sole_list_value(std::string_view record, double& v) { return list_real(record, v, true); }
int parse_sole_list_value(std::string_view record, float& v) { return list_real(record, v, true); }
int parse_sole_list_value(std::string_view record, std::int16_t& v) { return list_int16(record, v, true); }

int parse_list_value(std::string_view record, std::int32_t& v) {
    long long n = 0;
    if (int st = list_int(record, INT32_MIN, INT32_MAX, n, false)) return st;
    v = static_cast<std::int32_t>(n);
    return IOS_OK;
}

}  // namespace rt
