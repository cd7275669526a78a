// One field list per record layout, run both ways. A layout is written once,
// as a callable that names the record's fields in file order:
//
//   constexpr auto point_fields = [](auto& io, auto& p) {
//       io.f32(p.x);                         // bytes 0-3
//       io.f32(p.y);                         // 4-7
//       for (auto& w : p.words) io.i16(w);   // 8-15
//       io.unused(2);                        // 16-17, zero when written
//   };
//
// `encode` runs the list through a Put, which appends each field to the
// record's bytes (little-endian, see le.h); `decode` runs it through a Get,
// which takes each field from the bytes in turn. The same list therefore
// serves the program that writes a record, the one that reads it and any
// tool that builds it, and the two directions cannot disagree.
//
// A list may take several values (a record that carries fields of more than
// one block): encode(list, a, b) and decode(bytes, list, a, b). Fields the
// list does not name are left as they are.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "runtime/fixtext.h"
#include "runtime/le.h"

namespace rt::le {

// Builds a record: each field is appended in turn.
class Put {
public:
    explicit Put(std::size_t reserve = 0) : w_(reserve) {}
    explicit Put(std::vector<std::uint8_t>&& reuse) : w_(std::move(reuse)) {}
    void i16(const std::int16_t& v) { w_.i16(v); }
    void u16(const std::uint16_t& v) { w_.u16(v); }
    void i32(const std::int32_t& v) { w_.i32(v); }
    void f32(const float& v) { w_.f32(v); }
    void f64(const double& v) { w_.f64(v); }
    void logical(const bool& v) { w_.logical(v); }
    // A fixed-width text, blank padded or cut to the width.
    void text(std::string_view s, std::size_t width) { w_.text(width, s); }
    // Bytes the layout leaves unused: written as zeros.
    void unused(std::size_t n) { w_.zeros(n); }
    std::size_t size() const { return w_.size(); }
    std::vector<std::uint8_t> take() { return w_.take(); }

private:
    Writer w_;
};

// Builds a record in room already there: each field is put at the next
// offset of the bytes given. A list longer than the room puts nothing past
// its end and makes fits() false.
class PutAt {
public:
    explicit PutAt(std::span<std::uint8_t> room) : b_(room), at_(room.size()) {}
    void i16(const std::int16_t& v) {
        if (at_.take(2)) put_i16(b_, size() - 2, v);
    }
    void u16(const std::uint16_t& v) {
        if (at_.take(2)) put_u16(b_, size() - 2, v);
    }
    void i32(const std::int32_t& v) {
        if (at_.take(4)) put_i32(b_, size() - 4, v);
    }
    void f32(const float& v) {
        if (at_.take(4)) put_f32(b_, size() - 4, v);
    }
    void f64(const double& v) {
        if (at_.take(8)) put_f64(b_, size() - 8, v);
    }
    void logical(const bool& v) {
        if (at_.take(4)) put_logical(b_, size() - 4, v);
    }
    void text(std::string_view s, std::size_t width) {
        if (at_.take(width)) put_text(b_, size() - width, width, s);
    }
    void unused(std::size_t n) {
        if (at_.take(n)) std::fill_n(b_.begin() + static_cast<std::ptrdiff_t>(size() - n), n, std::uint8_t{0});
    }
    std::size_t size() const { return at_.pos(); }
    bool fits() const { return at_.ok(); }

private:
    std::span<std::uint8_t> b_;
    Cursor at_;
};

// Takes a record apart: each field is taken in turn. A record too short for
// the list makes ok() false; the fields past its end are then zero (texts
// blank), so callers check ok() once after the list.
class Get {
public:
    explicit Get(std::span<const std::uint8_t> rec) : r_(rec) {}
    void i16(std::int16_t& v) { v = r_.i16(); }
    void u16(std::uint16_t& v) { v = r_.u16(); }
    void i32(std::int32_t& v) { v = r_.i32(); }
    void f32(float& v) { v = r_.f32(); }
    void f64(double& v) { v = r_.f64(); }
    void logical(bool& v) { v = r_.logical(); }
    void text(std::string& s, std::size_t width) { s = fixtext::fit(r_.text(width), width); }
    // Unused bytes are passed over.
    void unused(std::size_t n) { r_.skip(n); }
    std::size_t pos() const { return r_.pos(); }
    bool ok() const { return r_.ok(); }

private:
    Reader r_;
};

// The record's bytes: exactly the fields of the list, nothing after them.
template <class Fields, class... T>
std::vector<std::uint8_t> encode(const Fields& fields, const T&... values) {
    Put put(64);  // room for most records at once: one allocation each
    fields(put, values...);
    return put.take();
}

// As encode, into `out`, whose room is kept: a caller that encodes record
// after record into the same bytes allocates once.
template <class Fields, class... T>
std::span<const std::uint8_t> encode_into(std::vector<std::uint8_t>& out, const Fields& fields, const T&... values) {
    Put put(std::move(out));
    fields(put, values...);
    out = put.take();
    return out;
}

// As encode, into room already there (the bytes past the list's are left
// as they are): the number of bytes put, or 0 when the list does not fit.
template <class Fields, class... T>
std::size_t encode_at(std::span<std::uint8_t> room, const Fields& fields, const T&... values) {
    PutAt put(room);
    fields(put, values...);
    return put.fits() ? put.size() : 0;
}

// Takes the record apart into the values; the record may be longer than
// the list. A record too short for the list changes nothing and gives false.
template <class Fields, class... T>
bool decode(std::span<const std::uint8_t> rec, const Fields& fields, T&... values) {
    std::tuple<T...> copies(values...);
    Get get(rec);
    std::apply([&](auto&... c) { fields(get, c...); }, copies);
    if (!get.ok()) return false;
    std::tie(values...) = std::move(copies);
    return true;
}

// The number of bytes the list takes, for record lengths and checks.
template <class Fields, class... T>
std::size_t size_of(const Fields& fields, const T&... values) {
    Put put;
    fields(put, values...);
    return put.size();
}

}  // namespace rt::le
