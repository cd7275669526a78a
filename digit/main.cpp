// DIGIT: map features picked with a digitizing tablet become keyword lines
// in the digitized data file.
#include "digit/run.h"
#include "runtime/stop.h"
#include "services/lognames.h"

int main() {
    rt::install_break_handler();
    svc::select_name_form(svc::NameForm::Long);
    digit::DIGIT();
}
