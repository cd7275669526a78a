#include "contour/clearboxes.h"

#include <cmath>
#include <optional>
#include <vector>

#include "contour/model.h"
#include "contour/run.h"
#include "contour/workfiles.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/stop.h"
#include "services/fileopen.h"
#include "services/messages.h"

namespace contour {

namespace {

// The boxes as written to "ANNCLP", served from memory.
std::vector<ClearBox> boxes;
// The room of the record being written: each box's bytes are encoded into it
// afresh, so only the room is kept and no reset needs to touch it.
std::vector<std::uint8_t> record_bytes;

// The index of the boxes, made again when a box has been added since (or
// the count changed under it).
std::optional<BoxIndex> index;
std::size_t indexed = 0;

}  // namespace

void reset_clear_boxes() {
    boxes.clear();
    index.reset();
    indexed = 0;
}

void OPNANN(std::int16_t box_unit) {
    if (!ACLPCM.on) return;
    ACLPCM.box_unit = box_unit;
    ACLPCM.nboxes = 0;
    boxes.clear();
    index.reset();
    bool failed = false;
    svc::DAOPEN(box_unit, file::annclp, static_cast<int>(kClearBoxBytes), true, false, failed);
    if (failed) {
        svc::ERROR(15, "OPNANN", file::annclp, 0.0f, 0);
        ACLPCM.on = false;
    }
}

void ANNBOX(float x, float y, float margin, float angle, float length, float height) {
    if (!ACLPCM.on) return;
    const float c = std::cos(angle), s = std::sin(angle);
    ClearBox b;
    b.x[0] = x - margin * c + 0.5f * height * s;
    b.y[0] = y - margin * s - 0.5f * height * c;
    b.x[1] = b.x[0] + length * c;
    b.y[1] = b.y[0] + length * s;
    b.x[2] = b.x[1] - height * s;
    b.y[2] = b.y[1] + height * c;
    b.x[3] = b.x[0] - height * s;
    b.y[3] = b.y[0] + height * c;
    ACLPCM.nboxes = grown(ACLPCM.nboxes, "clear boxes");
    rt::checked::write_direct(ACLPCM.box_unit, ACLPCM.nboxes, rt::le::encode_into(record_bytes, clear_box_fields, b));
    boxes.resize(static_cast<std::size_t>(ACLPCM.nboxes) - 1);
    boxes.push_back(b);
    index.reset();
}

void GANCLP(std::int16_t b, ClearBox& box) {
    if (b < 1 || b > ACLPCM.nboxes || static_cast<std::size_t>(b) > boxes.size()) {
        svc::ERROR(19, "GANCLP", " ", 0.0f, 0);
        rt::stop(0, false);
    }
    box = boxes[static_cast<std::size_t>(b - 1)];
}

std::span<const ClearBox> stored_boxes() {
    const std::size_t n = std::min(boxes.size(), static_cast<std::size_t>(std::max<std::int16_t>(ACLPCM.nboxes, 0)));
    return std::span<const ClearBox>(boxes.data(), n);
}

const BoxIndex& box_index() {
    const std::span<const ClearBox> now = stored_boxes();
    if (!index || indexed != now.size()) {
        index.emplace(now);
        indexed = now.size();
    }
    return *index;
}

}  // namespace contour
