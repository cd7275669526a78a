// The layout interpreter: formatted output and input driven by a layout text
// such as "(1X,A,I5,2F10.2,/)", exactly as the classic record facility read
// it. Descriptors: quoted literals ('' for a quote), nH Hollerith, nX, Iw,
// Fw.d, Dw.d, A and Aw, "/" (also glued to its neighbours), repeat counts on
// descriptors and on nested groups, and format reversion when items remain.
// No carriage control: the first character of a record is printed as it
// stands. nX only positions: its blanks are written when more output follows
// in the record, so a record never ends in them. Layouts also come from data
// files, so every fault in a layout (an "F5." without its decimals among them)
// is an error status (IOS_BAD_LAYOUT, IOS_LAYOUT_MISMATCH), never a crash.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// One item of an output list. Scalars convert implicitly; arrays (whose
// elements each take one data descriptor, as in the classic facility) are
// made with the named constructors.
class Item {
public:
    enum class Kind { Int, Real, Real32, Text, IntArray16, IntArray32, RealArray, Real32Array };

    Item(int v) : kind_(Kind::Int), i_(v), bytes_(4) {}
    Item(long v) : kind_(Kind::Int), i_(v), bytes_(4) {}
    Item(long long v) : kind_(Kind::Int), i_(v), bytes_(4) {}
    Item(std::int16_t v) : kind_(Kind::Int), i_(v), bytes_(2) {}
    Item(double v) : kind_(Kind::Real), d_(v) {}
    Item(float v) : kind_(Kind::Real32), d_(v) {}
    Item(std::string_view s) : kind_(Kind::Text), s_(s) {}
    Item(const char* s) : kind_(Kind::Text), s_(s) {}
    Item(const std::string& s) : kind_(Kind::Text), s_(s) {}

    // 16-bit words: I prints them as integers, A as their characters (low
    // byte first; A1 takes the low byte, A2 both).
    static Item words(std::span<const std::int16_t> w) { Item it(Kind::IntArray16); it.w16_ = w; return it; }
    static Item ints(std::span<const std::int32_t> v) { Item it(Kind::IntArray32); it.w32_ = v; return it; }
    static Item reals(std::span<const double> v) { Item it(Kind::RealArray); it.r64_ = v; return it; }
    static Item reals(std::span<const float> v) { Item it(Kind::Real32Array); it.r32_ = v; return it; }
    // The whole part of a value whose sign is given apart: I prints it as an
    // integer, and a 0 of a negative value as "-0", so that a part printed
    // after it reads as negative too (-50 as whole part and rest: "-0+50.00").
    static Item whole_part(long long v, bool negative) { Item it(v); it.negative_ = negative; return it; }

    Kind kind() const { return kind_; }
    long long int_value() const { return i_; }
    int int_bytes() const { return bytes_; }
    bool negative_zero() const { return kind_ == Kind::Int && negative_ && i_ == 0; }
    double real_value() const { return d_; }
    std::string_view text() const { return s_; }
    std::span<const std::int16_t> words16() const { return w16_; }
    std::span<const std::int32_t> ints32() const { return w32_; }
    std::span<const double> reals64() const { return r64_; }
    std::span<const float> reals32() const { return r32_; }

private:
    explicit Item(Kind k) : kind_(k) {}
    Kind kind_;
    long long i_ = 0;
    int bytes_ = 4;
    bool negative_ = false;
    double d_ = 0.0;
    std::string_view s_;
    std::span<const std::int16_t> w16_;
    std::span<const std::int32_t> w32_;
    std::span<const double> r64_;
    std::span<const float> r32_;
};

// Formats the items through the layout into records (lines without line
// ends). Returns IOS_OK or an error status; on error `records` holds what was
// complete before the fault.
int format_records(std::string_view layout, std::span<const Item> items, std::vector<std::string>& records);
inline int format_records(std::string_view layout, std::initializer_list<Item> items,
                          std::vector<std::string>& records) {
    return format_records(layout, std::span<const Item>(items.begin(), items.size()), records);
}

// The same, handing each record to TAKE as it is finished (the view lasts
// until TAKE returns). A status other than IOS_OK from TAKE stops the output
// and is returned; so is a layout error, after the records before it.
using RecordTaker = int (*)(void* context, std::string_view record);
int format_records(std::string_view layout, std::span<const Item> items, RecordTaker take, void* context);

// Checks a layout text without items: IOS_OK or IOS_BAD_LAYOUT.
int check_layout(std::string_view layout);

// List-directed output: one leading blank, items separated by one blank,
// integers without padding, reals as the shortest text that reads back to the
// same value, texts as they stand. One record.
std::string list_record(std::span<const Item> items);

// One target of formatted input.
class InItem {
public:
    enum class Kind { Text, Word16, Words16, Int16, Int32, Real, Real32 };
    InItem(std::string& s) : kind_(Kind::Text), s_(&s) {}
    InItem(std::int16_t& v) : kind_(Kind::Int16), i16_(&v) {}
    InItem(std::int32_t& v) : kind_(Kind::Int32), i32_(&v) {}
    InItem(double& v) : kind_(Kind::Real), d_(&v) {}
    InItem(float& v) : kind_(Kind::Real32), f_(&v) {}
    // An array of 16-bit words that take characters ("(80A1)"): one word per
    // data descriptor, characters stored low byte first, blank padded.
    static InItem words(std::span<std::int16_t> w) { InItem it(Kind::Words16); it.w_ = w; return it; }

    Kind kind() const { return kind_; }
    std::string* text() const { return s_; }
    std::int16_t* int16() const { return i16_; }
    std::int32_t* int32() const { return i32_; }
    double* real() const { return d_; }
    float* real32() const { return f_; }
    std::span<std::int16_t> words16() const { return w_; }

private:
    explicit InItem(Kind k) : kind_(k) {}
    Kind kind_;
    std::string* s_ = nullptr;
    std::int16_t* i16_ = nullptr;
    std::int32_t* i32_ = nullptr;
    double* d_ = nullptr;
    float* f_ = nullptr;
    std::span<std::int16_t> w_;
};

// Formatted input from records: A (the whole rest of the field width, or the
// target's length for a text target: the record's characters, blank padded),
// Aw, Iw, Fw.d (blanks ignored, all blank is 0, a value without a point takes
// d decimals), nX, "/" (takes the next record). `next_record` supplies the
// records, returning IOS_OK, IOS_END or an error.
// A text target of A without a width receives the whole record.
using RecordSource = int (*)(void* context, std::string& record);
int read_records(std::string_view layout, std::span<const InItem> targets, RecordSource next_record, void* context);

// Formatted input of one record already in hand.
int read_record(std::string_view layout, std::string_view record, std::span<const InItem> targets);
inline int read_record(std::string_view layout, std::string_view record, std::initializer_list<InItem> targets) {
    return read_record(layout, record, std::span<const InItem>(targets.begin(), targets.size()));
}

// List-directed input of one value from a record: leading blanks skipped,
// the value ends at a blank, a comma, a slash or the record's end. Returns
// IOS_OK, IOS_BAD_VALUE, or IOS_END when the record holds no value (an empty
// line, which the unit reader skips).
int parse_list_value(std::string_view record, double& v);
int parse_list_value(std::string_view record, std::int16_t& v);
int parse_list_value(std::string_view record, std::int32_t& v);
int parse_list_value(std::string_view record, float& v);
// The same for a record that must hold its value alone (a typed answer to a
// question that asks for one number): anything but blanks after the value
// is IOS_BAD_VALUE, so that "10,000" or "10000 20000" is never taken as 10
// or 10000.
int parse_sole_list_value(std::string_view record, double& v);
int parse_sole_list_value(std::string_view record, std::int16_t& v);
int parse_sole_list_value(std::string_view record, float& v);

// The layout engine that formatted output and input share: it parses the
// layout (IOS_BAD_LAYOUT before anything is done), then walks it, handling
// groups, repeat counts, reversion and the stop at a data descriptor that has
// no item left, and hands each descriptor to the sink.
namespace layout_engine {

struct Descriptor {
    char code = 'A';         // 'I', 'F', 'D' or 'A'
    int width = 0;           // w; 0 only for A without a width
    int decimals = 0;        // d of F and D
};

class Sink {
public:
    virtual int start() { return 0; }                  // once, after the layout parsed
    virtual bool items_left() = 0;
    virtual int literal(std::string_view text) = 0;    // quoted text or nH
    virtual int skip(int n) = 0;                       // nX
    virtual int next_record() = 0;                     // "/" and reversion
    virtual int data(const Descriptor& d) = 0;         // one item through I, F, D or A

protected:
    ~Sink() = default;
};

int run(std::string_view layout, Sink& sink);

}  // namespace layout_engine

}  // namespace rt
