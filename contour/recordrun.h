// Records of a direct-access file written in runs: consecutive records are
// gathered from a first one on and handed to the run-time layer a run at a
// time, so that a file of many records costs few calls without its bytes
// being held twice over.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/checked.h"
#include "runtime/fields.h"

namespace contour {

// Records k from..to - 1 of `records` encoded into their places in `out`,
// which holds every record at `bytes` bytes each (a shorter encoding is
// filled out with zeros, as a single record's write is).
template <class Fields, class Record>
void encode_records(std::span<const Record> records, std::size_t from, std::size_t to, std::size_t bytes,
                    const Fields& fields, std::span<std::uint8_t> out) {
    for (std::size_t k = from; k < to; ++k) {
        const std::span<std::uint8_t> room = out.subspan(k * bytes, bytes);
        const std::size_t n = rt::le::encode_at(room, fields, records[k]);
        std::fill(room.begin() + static_cast<std::ptrdiff_t>(n), room.end(), std::uint8_t{0});
    }
}

class RecordRun {
public:
    // Records of `bytes` bytes (the file's record length) from `first` on.
    RecordRun(std::int16_t unit, std::size_t bytes, int first = 1)
        : unit_(unit), bytes_(bytes), next_(first), per_run_(std::max<std::size_t>(1, kRunBytes / bytes)) {
        buffer_.reserve(per_run_ * bytes_);
    }

    // The next record, encoded through its field list; a shorter encoding
    // is filled out with zeros, as a single record's write is.
    template <class Fields, class Record>
    void add(const Fields& fields, const Record& r) {
        const std::size_t at = buffer_.size();
        buffer_.resize(at + bytes_, 0);
        if (rt::le::encode_at(std::span<std::uint8_t>(buffer_).subspan(at), fields, r) == 0) {
            buffer_.resize(at);  // longer than the record length: as a single record's write
            add(rt::le::encode_into(record_, fields, r));
            return;
        }
        if (buffer_.size() >= per_run_ * bytes_) flush();
    }
    void add(std::span<const std::uint8_t> rec) {
        buffer_.insert(buffer_.end(), rec.begin(), rec.end());
        buffer_.resize(buffer_.size() + bytes_ - std::min(bytes_, rec.size()), 0);
        if (buffer_.size() >= per_run_ * bytes_) flush();
    }

    // Writes the records gathered; a failure ends the run naming the file.
    void flush() {
        if (buffer_.empty()) return;
        rt::checked::write_direct_records(unit_, next_, buffer_);
        next_ += static_cast<int>(buffer_.size() / bytes_);
        buffer_.clear();
    }

private:
    static constexpr std::size_t kRunBytes = 32768;
    std::int16_t unit_;
    std::size_t bytes_;
    int next_;
    std::size_t per_run_;
    std::vector<std::uint8_t> buffer_, record_;
};

}  // namespace contour
