// RELBOW: prints the pictures of a picture file on an Epson-compatible
// dot-matrix printer.
#include "relbow/player.h"
#include "relbow/printer.h"
#include "relbow/service_forms.h"
#include "runtime/stop.h"
#include "services/lognames.h"

int main() {
    rt::install_break_handler();
    // Every picture the suite writes can be named: the long form's 40
    // characters.
    svc::select_name_form(svc::NameForm::Long);
    relbow::select_service_forms();
    relbow::use_device(relbow::printer_driver());
    relbow::RELBOW();
}
