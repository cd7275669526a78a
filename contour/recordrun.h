// Records of a direct-access file encoded into one run of bytes, every
// record at its file's record length, so that the run-time layer takes a
// file of many records in one call.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/fields.h"

namespace contour {

// Records k from..to - 1 of `records` encoded into their places in `out`,
// which holds every record at `bytes` bytes each (a shorter encoding is
// filled out with zeros, as a single record's write is).
template <class Fields, class Record>
void encode_records(const std::vector<Record>& records, std::size_t from, std::size_t to, std::size_t bytes,
                    const Fields& fields, std::span<std::uint8_t> out) {
    for (std::size_t k = from; k < to; ++k) {
        const std::span<std::uint8_t> room = out.subspan(k * bytes, bytes);
        const std::size_t n = rt::le::encode_at(room, fields, records[k]);
        std::fill(room.begin() + static_cast<std::ptrdiff_t>(n), room.end(), std::uint8_t{0});
    }
}

}  // namespace contour
