// CONTOUR: draws one contour map per run from a terrain model and a map
// format file into a picture file.
#include <malloc.h>

#include "contour/run.h"
#include "runtime/stop.h"
#include "services/lognames.h"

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
    rt::install_break_handler();
    svc::select_name_form(svc::NameForm::Long);
    contour::CONTOUR();
}
