// Little-endian fields of the binary files that tests take apart at their
// layouts' offsets. The tests' own reader, independent of the run-time
// layer's, so that a fault there shows up as a difference. Reading past the
// end of the bytes throws (the case fails) instead of reading garbage.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

namespace testkit {

inline std::uint8_t le_u8(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes.at(at));
}
inline std::uint16_t le_u16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(le_u8(bytes, at) | le_u8(bytes, at + 1) << 8);
}
inline std::int16_t le_i16(std::string_view bytes, std::size_t at) {
    return static_cast<std::int16_t>(le_u16(bytes, at));
}
inline std::uint32_t le_u32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(le_u16(bytes, at)) | static_cast<std::uint32_t>(le_u16(bytes, at + 2)) << 16;
}
inline std::int32_t le_i32(std::string_view bytes, std::size_t at) {
    return static_cast<std::int32_t>(le_u32(bytes, at));
}
inline float le_f32(std::string_view bytes, std::size_t at) { return std::bit_cast<float>(le_u32(bytes, at)); }
inline double le_f64(std::string_view bytes, std::size_t at) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(le_u32(bytes, at)) |
                                 static_cast<std::uint64_t>(le_u32(bytes, at + 4)) << 32);
}

}  // namespace testkit
