#include "digit/settings.h"

#include <string>
#include <vector>

#include "digit/menu.h"
#include "runtime/format.h"
#include "services/screen.h"

namespace digit {

struct DSETCM DSETCM;

void CRSELV(float& value, float& easting, float& northing, std::int16_t& code, std::int16_t& button) {
    value = 0.0f;
    std::int16_t line = 0, start = 0;
    svc::GETLOC(line, start);
    std::int16_t column = start;
    const auto echo = [&](char c) {
        svc::SCRIBE(line, column, std::string(1, c), 0);
        ++column;
        svc::DMPBUF();
    };
    bool fraction = false;
    float factor = 0.1f;
    for (;;) {
        MAPCRD(easting, northing, code, button);
        if (code == kDeleteKey) {
            svc::SCRIBE(line, start, std::string(10, ' '), 0);
            svc::DMPBUF();
            value = 0.0f;
            column = start;
            fraction = false;
            continue;
        }
        if (code == kRecallKey) {
            value = DSETCM.last_value;
            std::vector<std::string> shown;
            rt::format_records("(F10.2)", {value}, shown);
            svc::SCRIBE(line, start, shown.empty() ? std::string() : shown.front(), 0);
            svc::CLRLIN();
            svc::DMPBUF();
            code = 0;
            return;
        }
        if (code != 0) {
            DSETCM.last_value = value;
            return;
        }
        if (button >= 0 && button <= 9) {
            echo(static_cast<char>('0' + button));
            if (fraction) {
                value += static_cast<float>(button) * factor;
                factor *= 0.1f;
            } else {
                value = value * 10.0f + static_cast<float>(button);
            }
            continue;
        }
        if (button == 10 && !fraction) {
            echo('.');
            fraction = true;
            continue;
        }
        DSETCM.last_value = value;
        return;
    }
}

}  // namespace digit
