#include "palvik/exec/decode.h"

#include "palvik/exec/reader.h"
#include "palvik/exec/startup.h"

namespace palvik {

bool decoder_is_built(int key) { return key == 0 || key == 9; }

void CDCMD() {
    auto& D = DATACM;
    for (;;) {
        std::int16_t nchar = 0;
        KZCOC(nchar);
        bool text_remains = nchar != 0;
        int field = D.ND + 1;
        if (field > 12) return;
        int key = static_cast<int>(D.rdata(field));
        if (key <= 0) return;
        double value = 0.0;
        switch (key) {
            case 9:
                // A placeholder takes the null value while text remains; it reads nothing.
                if (!text_remains) return;
                value = CONSCM.null_value;
                break;
            default:
                // The decoders of the other kinds come with the commands that
                // use them (decoder_is_built); the field keeps its key and the
                // checker reports what is left on the line.
                return;
        }
        D.rdata(field) = value;
        D.ND = static_cast<std::int16_t>(field);
    }
}

}  // namespace palvik
