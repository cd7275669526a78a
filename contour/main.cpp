// CONTOUR: draws one contour map per run from a terrain model and a map
// format file into a picture file.
#include "contour/run.h"
#include "runtime/stop.h"
#include "services/lognames.h"

int main() {
    rt::install_break_handler();
    svc::select_name_form(svc::NameForm::Long);
    contour::CONTOUR();
}
