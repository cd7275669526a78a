// The layout engine (parsing and walking a layout text) and formatted and
// list-directed output.
//
// A layout is parsed into a flat list of nodes: literals, skips, slashes,
// data descriptors with their repeat counts, and group open and close marks.
// The walk keeps a stack of open groups with their remaining repeats. Blanks
// outside quoted texts and Hollerith texts are ignored, as the classic
// facility ignored them.
//
// Decisions on points the classic facility left to the implementation:
// - descriptor letters may be written in either case;
// - commas may be left out only next to a "/"; an empty item ("(A,,I5)", a
//   leading or a trailing comma) is a bad layout;
// - only blanks may follow the closing parenthesis;
// - counts, widths and decimals above 32767, nesting deeper than 64 groups,
//   an F or D descriptor whose point has no decimals after it ("F5.") and a
//   D descriptor with 0 decimals are bad layouts;
// - nX positions: it writes its blanks only when more output follows in the
//   same record, so "(...,/,1X)" ends with an empty record;
// - a walk that does more than a few million steps of work besides its items
//   (nested repeats of literals, empty groups) ends as a bad layout rather
//   than filling memory or running on.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/format.h"
#include "runtime/iostat.h"

namespace rt {
namespace layout_engine {
namespace {

constexpr int kMaxNumber = 32767;
constexpr int kMaxDepth = 64;
constexpr long long kBudget = 1LL << 20;     // work allowed besides the items
constexpr long long kRefill = 1LL << 12;     // work each item earns back

enum class Op : std::uint8_t { Literal, Skip, Slash, Data, Open, Close, End };

struct Node {
    Op op = Op::End;
    int repeat = 1;          // Data and Open
    int count = 0;           // Skip: n; Open: index of its Close; Close: index of its Open
    Descriptor desc;         // Data
    std::string text;        // Literal
};

struct Program {
    std::vector<Node> nodes;
    std::size_t revert = 0;      // where reversion restarts
    bool revert_has_data = false;
};

class Parser {
public:
    Parser(std::string_view s, Program& p) : s_(s), p_(p) {}

    bool parse() {
        skip_blanks();
        if (i_ >= s_.size() || s_[i_] != '(') return false;
        ++i_;
        if (!group(0)) return false;
        p_.nodes.push_back(Node{});  // End
        skip_blanks();
        if (i_ != s_.size()) return false;
        for (std::size_t k = p_.revert; k < p_.nodes.size(); ++k)
            if (p_.nodes[k].op == Op::Data) p_.revert_has_data = true;
        return true;
    }

private:
    void skip_blanks() {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    }

    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

    // An unsigned number, blanks among its digits ignored. False when none
    // is there; `bad_` is set when it is too large.
    bool number(int& v) {
        skip_blanks();
        if (i_ >= s_.size() || !is_digit(s_[i_])) return false;
        long long n = 0;
        while (i_ < s_.size()) {
            if (is_digit(s_[i_])) {
                n = n * 10 + (s_[i_] - '0');
                if (n > kMaxNumber) { bad_ = true; n = kMaxNumber; }
                ++i_;
            } else if (s_[i_] == ' ') {
                ++i_;
            } else {
                break;
            }
        }
        v = static_cast<int>(n);
        return true;
    }

    // The items of a group up to and including its ")"; the "(" is read.
    bool group(int depth) {
        if (depth >= kMaxDepth) return false;
        enum class After { Start, Item, Comma, Slash } after = After::Start;
        for (;;) {
            skip_blanks();
            if (i_ >= s_.size()) return false;
            char c = s_[i_];
            if (c == ')') {
                if (after == After::Comma) return false;
                ++i_;
                return true;
            }
            if (c == ',') {
                if (after == After::Start || after == After::Comma) return false;
                after = After::Comma;
                ++i_;
                continue;
            }
            if (c == '/') {
                Node n;
                n.op = Op::Slash;
                p_.nodes.push_back(n);
                after = After::Slash;
                ++i_;
                continue;
            }
            if (after == After::Item) return false;  // two items without a comma
            if (!item(depth)) return false;
            after = After::Item;
        }
    }

    bool item(int depth) {
        int r = 0;
        bool has_r = number(r);
        if (bad_ || (has_r && r == 0)) return false;
        skip_blanks();
        if (i_ >= s_.size()) return false;
        char c = upper(s_[i_]);
        Node n;
        switch (c) {
            case '(': {
                ++i_;
                std::size_t open = p_.nodes.size();
                n.op = Op::Open;
                n.repeat = has_r ? r : 1;
                p_.nodes.push_back(n);
                if (depth == 0) p_.revert = open;
                if (!group(depth + 1)) return false;
                Node close;
                close.op = Op::Close;
                close.count = static_cast<int>(open);
                p_.nodes[open].count = static_cast<int>(p_.nodes.size());
                p_.nodes.push_back(close);
                return true;
            }
            case 'H': {
                if (!has_r) return false;
                ++i_;
                if (s_.size() - i_ < static_cast<std::size_t>(r)) return false;
                n.op = Op::Literal;
                n.text = std::string(s_.substr(i_, static_cast<std::size_t>(r)));
                i_ += static_cast<std::size_t>(r);
                break;
            }
            case 'X':
                if (!has_r) return false;
                ++i_;
                n.op = Op::Skip;
                n.count = r;
                break;
            case '\'': {
                if (has_r) return false;
                ++i_;
                n.op = Op::Literal;
                for (;;) {
                    if (i_ >= s_.size()) return false;
                    if (s_[i_] == '\'') {
                        if (i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
                            n.text.push_back('\'');
                            i_ += 2;
                        } else {
                            ++i_;
                            break;
                        }
                    } else {
                        n.text.push_back(s_[i_++]);
                    }
                }
                break;
            }
            case 'I':
            case 'F':
            case 'D':
            case 'A': {
                ++i_;
                n.op = Op::Data;
                n.repeat = has_r ? r : 1;
                n.desc.code = c;
                int w = 0;
                bool has_w = number(w);
                if (bad_ || (has_w && w == 0)) return false;
                if (c != 'A' && !has_w) return false;
                n.desc.width = w;
                if (c == 'F' || c == 'D') {
                    skip_blanks();
                    if (i_ >= s_.size() || s_[i_] != '.') return false;
                    ++i_;
                    int d = 0;
                    if (!number(d) || bad_) return false;  // "F5." is no descriptor
                    if (c == 'D' && d == 0) return false;
                    n.desc.decimals = d;
                }
                break;
            }
            default:
                return false;
        }
        p_.nodes.push_back(std::move(n));
        return true;
    }

    std::string_view s_;
    Program& p_;
    std::size_t i_ = 0;
    bool bad_ = false;
};

bool parse(std::string_view text, Program& p) { return Parser(text, p).parse(); }

// Each distinct layout text is parsed once and kept: the programs write the
// same layouts over and over (a line per point of a listing), and parsing
// costs more than the walk. Past kMaxKept texts (layouts built from data by
// the thousand) a layout is parsed for each use instead. A layout that does
// not parse is never kept. A pure cache: a text's program is the same
// whenever it is parsed, so no reset needs to clear it.
constexpr std::size_t kMaxKept = 4096;

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class ParsedLayouts {
public:
    // The program of TEXT, or nullptr when it does not parse. SCRATCH holds
    // it when it is not kept.
    const Program* find(std::string_view text, Program& scratch) {
        if (auto it = kept_.find(text); it != kept_.end()) return &it->second;
        if (!parse(text, scratch)) return nullptr;
        if (kept_.size() >= kMaxKept) return &scratch;
        return &kept_.emplace(std::string(text), std::move(scratch)).first->second;
    }

private:
    std::unordered_map<std::string, Program, TextHash, std::equal_to<>> kept_;
};

ParsedLayouts& parsed_layouts() {
    static ParsedLayouts layouts;
    return layouts;
}

}  // namespace

int run(std::string_view text, Sink& sink) {
    Program scratch;
    const Program* program = parsed_layouts().find(text, scratch);
    if (program == nullptr) return IOS_BAD_LAYOUT;
    const Program& p = *program;
    if (int st = sink.start()) return st;

    struct Frame {
        std::size_t open;
        int left;
    };
    std::vector<Frame> stack;
    long long budget = kBudget;
    std::size_t idx = 0;
    for (;;) {
        if (--budget < 0) return IOS_BAD_LAYOUT;
        const Node& nd = p.nodes[idx];
        switch (nd.op) {
            case Op::Literal:
                budget -= static_cast<long long>(nd.text.size());
                if (budget < 0) return IOS_BAD_LAYOUT;
                if (int st = sink.literal(nd.text)) return st;
                ++idx;
                break;
            case Op::Skip:
                budget -= nd.count;
                if (budget < 0) return IOS_BAD_LAYOUT;
                if (int st = sink.skip(nd.count)) return st;
                ++idx;
                break;
            case Op::Slash:
                if (int st = sink.next_record()) return st;
                ++idx;
                break;
            case Op::Data:
                for (int k = 0; k < nd.repeat; ++k) {
                    if (!sink.items_left()) return IOS_OK;
                    if (int st = sink.data(nd.desc)) return st;
                    budget = std::min(kBudget, budget + kRefill);
                }
                ++idx;
                break;
            case Op::Open:
                stack.push_back({idx, nd.repeat});
                ++idx;
                break;
            case Op::Close:
                if (--stack.back().left > 0) {
                    idx = stack.back().open + 1;
                } else {
                    stack.pop_back();
                    ++idx;
                }
                break;
            case Op::End:
                if (!sink.items_left()) return IOS_OK;
                // Items remain: a new record, and the last top-level group
                // (or the whole layout) again. Without a data descriptor
                // there it would never end.
                if (!p.revert_has_data) return IOS_BAD_LAYOUT;
                if (int st = sink.next_record()) return st;
                stack.clear();
                idx = p.revert;
                break;
        }
    }
}

}  // namespace layout_engine

namespace {

// The exact decimal expansion of a finite a >= 0: its integer digits and at
// least `min_frac` fractional digits. A double is m * 2^k with a 53-bit m, so
// 53 - exponent fractional digits hold it exactly and nothing is rounded.
void exact_decimal(double a, int min_frac, std::string& int_digits, std::string& frac_digits) {
    int e = 0;
    std::frexp(a, &e);
    int prec = std::max(min_frac, a == 0.0 ? 0 : 53 - e);
    std::string buf(static_cast<std::size_t>(prec) + 400, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, prec);
    std::string_view s(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
    auto dot = s.find('.');
    if (dot == std::string_view::npos) {
        int_digits.assign(s);
        frac_digits.clear();
    } else {
        int_digits.assign(s.substr(0, dot));
        frac_digits.assign(s.substr(dot + 1));
    }
    if (frac_digits.size() < static_cast<std::size_t>(min_frac))
        frac_digits.resize(static_cast<std::size_t>(min_frac), '0');
}

// Adds one to a string of decimal digits; the string grows by a leading "1"
// when every digit was 9.
void increment(std::string& digits) {
    for (std::size_t k = digits.size(); k-- > 0;) {
        if (digits[k] != '9') {
            ++digits[k];
            return;
        }
        digits[k] = '0';
    }
    digits.insert(digits.begin(), '1');
}

void put_stars(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

// Right-justifies `body` (already known to fit) in w columns.
void put_right(std::string& out, int w, std::string_view body) {
    out.append(static_cast<std::size_t>(w) - body.size(), ' ');
    out.append(body);
}

void put_i(std::string& out, long long v, int w, bool negative_zero) {
    std::string s = negative_zero ? std::string("-0") : std::to_string(v);
    if (s.size() > static_cast<std::size_t>(w)) put_stars(out, w);
    else put_right(out, w, s);
}

// Fw.d: rounded half away from zero on the exact value; the "0" before the
// point only when there is room, except that a field always holds a digit:
// with no decimals (d = 0) the "0" is required, and a field too narrow for
// it is stars (F1.0 of 0 is "*", F2.0 of 0 is "0."); a negative value keeps
// its sign even when it rounds to zero.
void put_f(std::string& out, double v, int w, int d) {
    if (!std::isfinite(v)) return put_stars(out, w);
    bool neg = v < 0;
    std::string ip, fp;
    exact_decimal(std::fabs(v), d + 1, ip, fp);
    std::string keep = ip + fp.substr(0, static_cast<std::size_t>(d));
    if (fp[static_cast<std::size_t>(d)] >= '5') increment(keep);
    std::size_t ilen = keep.size() - static_cast<std::size_t>(d);
    std::size_t lead = 0;
    while (lead < ilen && keep[lead] == '0') ++lead;
    std::string body = neg ? "-" : "";
    std::size_t need = body.size() + (ilen - lead) + 1 + static_cast<std::size_t>(d);
    if (lead == ilen && (d == 0 || need + 1 <= static_cast<std::size_t>(w))) {
        body += '0';
        ++need;
    }
    if (need > static_cast<std::size_t>(w)) return put_stars(out, w);
    body.append(keep, lead, ilen - lead);
    body += '.';
    body.append(keep, ilen, std::string::npos);
    put_right(out, w, body);
}

// Dw.d: 0.ddddD+ee with d significant digits rounded half away from zero;
// an exponent of three digits takes the place of the letter (0.1234+100).
void put_d(std::string& out, double v, int w, int d) {
    if (!std::isfinite(v)) return put_stars(out, w);
    bool neg = v < 0;
    std::string ip, fp;
    exact_decimal(std::fabs(v), 0, ip, fp);
    std::string all = ip + fp;
    std::size_t first = all.find_first_not_of('0');
    std::string sig;
    long long exp10 = 0;
    if (first == std::string::npos) {
        sig.assign(static_cast<std::size_t>(d), '0');
    } else {
        exp10 = static_cast<long long>(ip.size()) - static_cast<long long>(first);
        sig = all.substr(first, static_cast<std::size_t>(d));
        sig.resize(static_cast<std::size_t>(d), '0');
        std::size_t next = first + static_cast<std::size_t>(d);
        if (next < all.size() && all[next] >= '5') {
            increment(sig);
            if (sig.size() > static_cast<std::size_t>(d)) {
                sig.pop_back();
                ++exp10;
            }
        }
    }
    long long ae = exp10 < 0 ? -exp10 : exp10;
    std::string expo;
    if (ae <= 99) {
        expo = exp10 < 0 ? "D-" : "D+";
        expo += static_cast<char>('0' + ae / 10);
        expo += static_cast<char>('0' + ae % 10);
    } else {
        expo = exp10 < 0 ? "-" : "+";
        expo += std::to_string(ae);
    }
    std::string body = neg ? "-" : "";
    std::size_t need = body.size() + 1 + sig.size() + expo.size();
    if (need + 1 <= static_cast<std::size_t>(w)) {
        body += '0';
        ++need;
    }
    if (need > static_cast<std::size_t>(w)) return put_stars(out, w);
    body += '.';
    body += sig;
    body += expo;
    put_right(out, w, body);
}

// Aw on characters: no width prints them all; a smaller width the leftmost
// w; a larger one right-justifies them.
void put_a(std::string& out, std::string_view chars, int w) {
    if (w == 0) {
        out.append(chars);
    } else if (static_cast<std::size_t>(w) <= chars.size()) {
        out.append(chars.substr(0, static_cast<std::size_t>(w)));
    } else {
        put_right(out, w, chars);
    }
}

// One element of the output list: an integer (with its byte count, for A),
// a real, or a text.
struct Element {
    enum class Kind { Int, Real, Text } kind = Kind::Int;
    long long i = 0;
    int bytes = 4;
    bool negative_zero = false;  // an integer 0 printed "-0"
    double d = 0.0;
    bool single = false;   // a 32-bit real
    std::string_view s;
};

class OutputSink final : public layout_engine::Sink {
public:
    // Each finished record goes to TAKE, which may stop the walk with a
    // status; the record's room is kept for the next one.
    OutputSink(std::span<const Item> items, RecordTaker take, void* context)
        : items_(items), take_(take), context_(context), cur_(std::move(spare_room())) {
        cur_.clear();
        cur_.reserve(kRecordRoom);
    }
    // The record's room is handed to the next sink: a program writes line
    // after line, and each would otherwise allocate its own. A sink made
    // while another is at work (a record writer that writes) finds no room
    // left and makes its own. Only the room is kept, never its text (each
    // sink clears it), so no reset needs to touch it.
    ~OutputSink() { spare_room() = std::move(cur_); }
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    bool items_left() override {
        while (item_ < items_.size() && elem_ >= count(items_[item_])) {
            ++item_;
            elem_ = 0;
        }
        return item_ < items_.size();
    }
    int literal(std::string_view text) override {
        position();
        cur_.append(text);
        return IOS_OK;
    }
    // nX only moves the position: its blanks are written when more output
    // follows in the record, so a record never ends in the blanks of an X.
    int skip(int n) override {
        skipped_ += static_cast<std::size_t>(n);
        return IOS_OK;
    }
    int next_record() override {
        skipped_ = 0;
        const int st = take_(context_, cur_);
        cur_.clear();
        return st;
    }
    int data(const layout_engine::Descriptor& desc) override {
        position();
        Element e = element(items_[item_], elem_);
        ++elem_;
        switch (desc.code) {
            case 'I':
                if (e.kind != Element::Kind::Int) return IOS_LAYOUT_MISMATCH;
                put_i(cur_, e.i, desc.width, e.negative_zero);
                return IOS_OK;
            case 'F':
            case 'D':
                if (e.kind != Element::Kind::Real) return IOS_LAYOUT_MISMATCH;
                if (desc.code == 'F') put_f(cur_, e.d, desc.width, desc.decimals);
                else put_d(cur_, e.d, desc.width, desc.decimals);
                return IOS_OK;
            default:  // 'A'
                if (e.kind == Element::Kind::Text) {
                    put_a(cur_, e.s, desc.width);
                } else if (e.kind == Element::Kind::Int) {
                    // The integer's bytes as characters, low byte first.
                    char bytes[8];
                    auto u = static_cast<unsigned long long>(e.i);
                    for (int k = 0; k < e.bytes; ++k) bytes[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
                    put_a(cur_, std::string_view(bytes, static_cast<std::size_t>(e.bytes)), desc.width);
                } else {
                    return IOS_LAYOUT_MISMATCH;
                }
                return IOS_OK;
        }
    }

    int finish() { return next_record(); }

    static std::size_t count(const Item& it) {
        switch (it.kind()) {
            case Item::Kind::IntArray16: return it.words16().size();
            case Item::Kind::IntArray32: return it.ints32().size();
            case Item::Kind::RealArray: return it.reals64().size();
            case Item::Kind::Real32Array: return it.reals32().size();
            default: return 1;
        }
    }

    static Element element(const Item& it, std::size_t k) {
        Element e;
        switch (it.kind()) {
            case Item::Kind::Int:
                e.i = it.int_value();
                e.bytes = it.int_bytes();
                e.negative_zero = it.negative_zero();
                break;
            case Item::Kind::IntArray16:
                e.i = it.words16()[k];
                e.bytes = 2;
                break;
            case Item::Kind::IntArray32:
                e.i = it.ints32()[k];
                e.bytes = 4;
                break;
            case Item::Kind::Real:
                e.kind = Element::Kind::Real;
                e.d = it.real_value();
                break;
            case Item::Kind::Real32:
                e.kind = Element::Kind::Real;
                e.d = it.real_value();
                e.single = true;
                break;
            case Item::Kind::RealArray:
                e.kind = Element::Kind::Real;
                e.d = it.reals64()[k];
                break;
            case Item::Kind::Real32Array:
                e.kind = Element::Kind::Real;
                e.d = it.reals32()[k];
                e.single = true;
                break;
            case Item::Kind::Text:
                e.kind = Element::Kind::Text;
                e.s = it.text();
                break;
        }
        return e;
    }

private:
    void position() {
        cur_.append(skipped_, ' ');
        skipped_ = 0;
    }

    static constexpr std::size_t kRecordRoom = 136;  // a printer line and more, so a record is not regrown
    static std::string& spare_room() {
        static std::string room;
        return room;
    }

    std::span<const Item> items_;
    RecordTaker take_;
    void* context_;
    std::string cur_;
    std::size_t skipped_ = 0;  // blanks of X not yet written
    std::size_t item_ = 0;
    std::size_t elem_ = 0;
};

}  // namespace

int format_records(std::string_view layout_text, std::span<const Item> items, RecordTaker take, void* context) {
    OutputSink sink(items, take, context);
    int st = layout_engine::run(layout_text, sink);
    if (st == IOS_OK) st = sink.finish();
    return st;
}

int format_records(std::string_view layout_text, std::span<const Item> items, std::vector<std::string>& records) {
    records.clear();
    auto keep = [](void* context, std::string_view record) -> int {
        static_cast<std::vector<std::string>*>(context)->emplace_back(record);
        return IOS_OK;
    };
    return format_records(layout_text, items, keep, &records);
}

int check_layout(std::string_view layout_text) {
    // A walk with no items does no more than parse and write up to the first
    // data descriptor, which cannot fail once the layout has parsed.
    OutputSink sink(
        {}, [](void*, std::string_view) -> int { return IOS_OK; }, nullptr);
    int st = layout_engine::run(layout_text, sink);
    return st == IOS_BAD_LAYOUT ? IOS_BAD_LAYOUT : IOS_OK;
}

std::string list_record(std::span<const Item> items) {
    std::string out;
    char buf[64];
    for (const Item& it : items) {
        for (std::size_t k = 0, n = OutputSink::count(it); k < n; ++k) {
            Element e = OutputSink::element(it, k);
            out += ' ';
            switch (e.kind) {
                case Element::Kind::Int:
                    out += std::to_string(e.i);
                    break;
                case Element::Kind::Real: {
                    auto r = e.single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(e.d))
                                      : std::to_chars(buf, buf + sizeof buf, e.d);
                    out.append(buf, r.ptr);
                    break;
                }
                case Element::Kind::Text:
                    out += e.s;
                    break;
            }
        }
    }
    if (out.empty()) out = " ";
    return out;
}

}  // namespace rt
