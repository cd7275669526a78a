// EARTH: earthwork from cross sections.
#include "earth/run.h"
#include "earth/service_forms.h"

int main() {
    earth::select_service_forms();
    earth::run();
}
