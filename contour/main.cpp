// CONTOUR: draws one contour map per run from a terrain model and a map
// format file into a picture file.
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "contour/run.h"
#include "runtime/stop.h"
#include "services/lognames.h"

namespace {

// The heap is grown at once by room for a large map's buffers, and the
// system is asked to back that room with its large pages where it offers
// them: a large map touches megabytes of fresh memory, which otherwise
// costs a page fault every 4 KB. Where the system has no such pages the
// request is refused and nothing changes.
void back_heap_with_large_pages() {
    constexpr std::size_t kRoom = 12u << 20, kLarge = 2u << 20;
    void* room = std::malloc(kRoom);
    if (room == nullptr) return;
    const auto from = (reinterpret_cast<std::uintptr_t>(room) + kLarge - 1) & ~std::uintptr_t{kLarge - 1};
    const auto to = (reinterpret_cast<std::uintptr_t>(room) + kRoom) & ~std::uintptr_t{kLarge - 1};
#ifdef MADV_HUGEPAGE
    if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
    std::free(room);  // kept by the heap, which is not trimmed
}

}  // namespace

int main() {
#ifdef M_MMAP_THRESHOLD
    // A run is short and its large buffers (the work files' images, the
    // model's records) come and go: they are taken from the heap, which
    // grows in large steps and is not given back, so that memory freed is
    // used again instead of fresh pages being mapped, zeroed and unmapped.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
    back_heap_with_large_pages();
    rt::install_break_handler();
    svc::select_name_form(svc::NameForm::Long);
    contour::CONTOUR();
}
