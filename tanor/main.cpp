// TANOR: cross sections digitized from a drawing on the tablet become the
// section lines that EARTH reads.
#include "runtime/stop.h"
#include "services/lognames.h"
#include "tanor/run.h"

int main() {
    rt::install_break_handler();
    svc::select_name_form(svc::NameForm::Long);
    tanor::TANOR();
}
