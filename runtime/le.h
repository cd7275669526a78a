// Little-endian encoding of the binary fields of work files, job files and
// picture records: 16/32-bit integers, 32/64-bit IEEE reals and 4-byte
// logicals (0xFF 00 00 00 true, 0 false; read as true when the first byte is
// not zero). Records are built and taken apart field by field at the offsets
// their layouts give; memory is never reinterpreted.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace rt::le {

inline void put_u16(std::span<std::uint8_t> b, std::size_t off, std::uint16_t v) {
    b[off] = static_cast<std::uint8_t>(v & 0xFF);
    b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put_i16(std::span<std::uint8_t> b, std::size_t off, std::int16_t v) {
    put_u16(b, off, static_cast<std::uint16_t>(v));
}
inline void put_u32(std::span<std::uint8_t> b, std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void put_i32(std::span<std::uint8_t> b, std::size_t off, std::int32_t v) {
    put_u32(b, off, static_cast<std::uint32_t>(v));
}
inline void put_u64(std::span<std::uint8_t> b, std::size_t off, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void put_f32(std::span<std::uint8_t> b, std::size_t off, float v) {
    put_u32(b, off, std::bit_cast<std::uint32_t>(v));
}
inline void put_f64(std::span<std::uint8_t> b, std::size_t off, double v) {
    put_u64(b, off, std::bit_cast<std::uint64_t>(v));
}
inline void put_logical(std::span<std::uint8_t> b, std::size_t off, bool v) {
    put_u32(b, off, v ? 0xFFu : 0u);
}
// Characters of a fixed-width text field, blank padded or cut to width.
inline void put_text(std::span<std::uint8_t> b, std::size_t off, std::size_t width, std::string_view s) {
    for (std::size_t i = 0; i < width; ++i)
        b[off + i] = static_cast<std::uint8_t>(i < s.size() ? s[i] : ' ');
}

inline std::uint16_t get_u16(std::span<const std::uint8_t> b, std::size_t off) {
    return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}
inline std::int16_t get_i16(std::span<const std::uint8_t> b, std::size_t off) {
    return static_cast<std::int16_t>(get_u16(b, off));
}
inline std::uint32_t get_u32(std::span<const std::uint8_t> b, std::size_t off) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[off + i]) << (8 * i);
    return v;
}
inline std::int32_t get_i32(std::span<const std::uint8_t> b, std::size_t off) {
    return static_cast<std::int32_t>(get_u32(b, off));
}
inline std::uint64_t get_u64(std::span<const std::uint8_t> b, std::size_t off) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(b[off + i]) << (8 * i);
    return v;
}
inline float get_f32(std::span<const std::uint8_t> b, std::size_t off) {
    return std::bit_cast<float>(get_u32(b, off));
}
inline double get_f64(std::span<const std::uint8_t> b, std::size_t off) {
    return std::bit_cast<double>(get_u64(b, off));
}
inline bool get_logical(std::span<const std::uint8_t> b, std::size_t off) { return b[off] != 0; }
inline std::string get_text(std::span<const std::uint8_t> b, std::size_t off, std::size_t width) {
    return std::string(reinterpret_cast<const char*>(b.data() + off), width);
}

// Appends fields in order; for records whose layout is a plain sequence.
class Writer {
public:
    // The bytes are kept in a buffer at least as long as the record so far:
    // a field lands in room already there, and the buffer is cut to the
    // record's length only when the bytes are handed out.
    explicit Writer(std::size_t reserve = 0) : bytes_(reserve) {}
    // Appends to the bytes given (emptied first), keeping their room.
    explicit Writer(std::vector<std::uint8_t>&& reuse) : bytes_(std::move(reuse)) {}
    Writer& i16(std::int16_t v) { return field(2, put_i16, v); }
    Writer& u16(std::uint16_t v) { return field(2, put_u16, v); }
    Writer& i32(std::int32_t v) { return field(4, put_i32, v); }
    Writer& f32(float v) { return field(4, put_f32, v); }
    Writer& f64(double v) { return field(8, put_f64, v); }
    Writer& logical(bool v) { return field(4, put_logical, v); }
    Writer& text(std::size_t width, std::string_view s) {
        const std::size_t at = grow(width);
        put_text(bytes_, at, width, s);
        return *this;
    }
    Writer& zeros(std::size_t n) {
        const std::size_t at = grow(n);
        std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(at), bytes_.begin() + static_cast<std::ptrdiff_t>(at + n), std::uint8_t{0});
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { bytes_.resize(size_); return bytes_; }
    std::vector<std::uint8_t> take() { bytes_.resize(size_); size_ = 0; return std::move(bytes_); }
    std::size_t size() const { return size_; }

private:
    // The offset is taken before the field is put: growing may move the
    // buffer, so a span of it must not be formed until the room is there.
    template <class T>
    Writer& field(std::size_t n, void (*put)(std::span<std::uint8_t>, std::size_t, T), T v) {
        const std::size_t at = grow(n);
        put(bytes_, at, v);
        return *this;
    }
    // Makes room for n more bytes; gives the offset where they go.
    std::size_t grow(std::size_t n) {
        const std::size_t at = size_;
        size_ += n;
        if (size_ > bytes_.size()) bytes_.resize(std::max(size_, 2 * bytes_.size()));
        return at;
    }
    mutable std::vector<std::uint8_t> bytes_;  // cut to size_ by bytes() and take()
    std::size_t size_ = 0;
};

// A position in a record of a given length: take(n) moves it past n bytes
// when they are all there, else stays false from then on.
class Cursor {
public:
    explicit Cursor(std::size_t length) : length_(length) {}
    bool take(std::size_t n) {
        if (!ok_ || pos_ + n > length_) {
            ok_ = false;
            return false;
        }
        pos_ += n;
        return true;
    }
    std::size_t pos() const { return pos_; }
    bool ok() const { return ok_; }

private:
    std::size_t length_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Takes fields in order from a record; reading past its end sets a flag and
// yields zeros, so callers check ok() once after a record.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : b_(b), at_(b.size()) {}
    std::int16_t i16() { return take(2) ? get_i16(b_, pos() - 2) : 0; }
    std::uint16_t u16() { return take(2) ? get_u16(b_, pos() - 2) : 0; }
    std::int32_t i32() { return take(4) ? get_i32(b_, pos() - 4) : 0; }
    float f32() { return take(4) ? get_f32(b_, pos() - 4) : 0.0f; }
    double f64() { return take(8) ? get_f64(b_, pos() - 8) : 0.0; }
    bool logical() { return take(4) ? get_logical(b_, pos() - 4) : false; }
    std::string text(std::size_t width) {
        return take(width) ? get_text(b_, pos() - width, width) : std::string(width, ' ');
    }
    void skip(std::size_t n) { take(n); }
    std::size_t pos() const { return at_.pos(); }
    bool ok() const { return at_.ok(); }

private:
    bool take(std::size_t n) { return at_.take(n); }
    std::span<const std::uint8_t> b_;
    Cursor at_;
};

}  // namespace rt::le
