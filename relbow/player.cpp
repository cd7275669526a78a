// The picture player: the run, the menu, finding and playing pictures, and
// the handlers of the five command classes.
#include "relbow/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "relbow/service_forms.h"
#include "runtime/fixtext.h"
#include "runtime/iostat.h"
#include "runtime/le.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/answers.h"
#include "services/cards.h"
#include "services/fileopen.h"
#include "services/lognames.h"
#include "services/messages.h"
#include "services/screen.h"
#include "services/strings.h"

namespace relbow {

struct MVSTCM MVSTCM;
struct MVBFCM MVBFCM;

namespace {

constexpr std::int16_t kNamesUnit = 4;
constexpr std::int16_t kFontUnit = 20;
constexpr std::size_t kNameWidth = 40;
constexpr int kRecordBytes = 2 * kRecordWords;
constexpr float kWordsPerCm = 197.3952f;
constexpr std::int16_t kMessageLine = 23;
constexpr std::int16_t kMessageColumn = 5;
constexpr std::int16_t kFirstMessageRow = 10;
constexpr std::int16_t kLastLine = 24;
constexpr std::int16_t kHighestPicture = 32767;
constexpr std::int16_t kBeginPicture = static_cast<std::int16_t>(0x9001);

constexpr std::string_view kAskName = "Enter name of META file ? ";
constexpr std::int16_t kAskNameLine = 15;

// Chosen once in main, before the run; no run changes it, so the blocks'
// reset leaves it.
const gfx::DeviceDriver* dev = nullptr;

using Parameters = std::array<std::int16_t, kMaxParameters>;

// A complaint on the message line: blinking, two bells, flushed.
void complain(std::string_view text) {
    svc::SCRIBE(kMessageLine, kMessageColumn, text, 1);
    svc::BELL(2);
    svc::DMPBUF();
}

// The end at the user's word (Q or the end of the keyboard input): a success
// only once a picture has been played; the text is the same either way.
[[noreturn]] void normal_end() {
    svc::TTEND();
    svc::DMPBUF();
    rt::stop("NORMALLY", MVSTCM.pictures_played > 0);
}

// The picture file's name as the folder holds it.
std::string picture_file_name() {
    std::string path = rt::unit_path(MVSTCM.picture);
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) path.erase(0, slash + 1);
    return path;
}

// The picture file holds what the player cannot play: the run ends naming
// the file, the record and the cause.
[[noreturn]] void metafile_error() {
    svc::DMPBUF();
    rt::stop("***ERROR*** error in metafile " + picture_file_name() + " " + MVSTCM.fault, false);
}

// An error in the picture file: the first cause found is the one reported.
void fault(bool& error, std::string_view cause) {
    error = true;
    if (MVSTCM.fault.empty()) MVSTCM.fault = "record " + std::to_string(MVBFCM.record) + ": " + std::string(cause);
}

// A command word of a class or function the player does not know.
void unknown_command(int cls, int function, int count, bool& error) {
    char text[40];
    std::snprintf(text, sizeof text, "unknown command %04X",
                  static_cast<unsigned>(0x8000 | (cls << 12) | (function << 8) | count));
    fault(error, text);
}

[[noreturn]] void picture_failure(int status) {
    svc::DMPBUF();
    rt::stop("***ERROR*** picture file " + picture_file_name() + " record " + std::to_string(MVBFCM.record + 1) +
                 " cannot be read: " + rt::iostat_text(status),
             false);
}

// A keyboard line into the text (cut or padded to its length; an empty text
// takes the whole line); false at the end of the keyboard input.
bool read_keyboard(std::int16_t unit, std::string& text) {
    bool end = false;
    svc::AREAD(unit, text, end);
    svc::answer_entered();
    return !end;
}

// The user ended at a question: the end of the keyboard input, or Q.
void user_end(bool& end) {
    end = true;
    MVSTCM.user_end = true;
}

float true_size(float device_cm) { return 1.0f / (device_cm * kWordsPerCm); }

void run_command(std::int16_t word, bool& error, bool& end) {
    const int cls = svc::IRT(svc::IRS(word, 12), 3);
    const int function = svc::IRT(svc::IRS(word, 8), 4);
    const int count = svc::IRT(word, 8);
    switch (cls) {
        case 0: YVC1(function, count, error, end); break;
        case 1: YVC2(function, count, error, end); break;
        case 2: YVC3(function, count, error, end); break;
        case 3: YVC4(function, count, error, end); break;
        case 4: YVC5(function, count, error, end); break;
        default: unknown_command(cls, function, count, error); break;
    }
}

// The command's parameter words; false when the file ended among them (the
// command is then not carried out).
bool parameters(int count, Parameters& p, bool& end) {
    GETCMD(MVBFCM.buffer, MVBFCM.pointer, count, p, end);
    return !end;
}

// A text parameter list: the character count, then two characters a word.
// A count beyond the words given is cut to them.
std::string text_of(const Parameters& p, int count) {
    const int words = std::max(count - 1, 0);
    const int length = count < 1 ? 0 : std::clamp<int>(p[0], 0, 2 * words);
    std::string text(static_cast<std::size_t>(length), ' ');
    A2STRN(std::span<const std::int16_t>(p.data() + 1, static_cast<std::size_t>(words)), length, text);
    return text;
}

// 0x86nn: the text at the message row; the row moves down, never past the
// screen's last line.
void show_message(int count, bool& end) {
    Parameters p{};
    if (!parameters(count, p, end)) return;
    svc::SCRIBE(MVSTCM.message_row, kMessageColumn, text_of(p, count), 0);
    MVSTCM.message_row = static_cast<std::int16_t>(std::min<int>(MVSTCM.message_row + 1, kLastLine));
}

// 0x87nn: the message, then a wait for RETURN or Q.
void message_and_wait(int count, bool& end) {
    show_message(count, end);
    if (end) return;
    svc::SCRIBE(kMessageLine, kMessageColumn, "Press RETURN to continue, Q to quit ? ", 3);
    svc::DMPBUF();
    std::string answer(1, ' ');
    if (!read_keyboard(MVSTCM.keyboard, answer) || answer == "q" || answer == "Q") user_end(end);
    svc::CLRFT(kFirstMessageRow, kLastLine);
    svc::HOME();
    svc::DMPBUF();
    MVSTCM.message_row = kFirstMessageRow;
}

// 0x8203: a picture larger than the printer asks whether to scale it to fit.
// Extents that give the picture no size cannot be fitted: an error in the
// picture file.
void size_check(bool& error, bool& end) {
    float width = 0.0f, height = 0.0f, xres = 0.0f, yres = 0.0f;
    dev->DVSIZE(width, height, xres, yres);
    if (!(MVSTCM.extent_y / kWordsPerCm > height || MVSTCM.extent_x / kWordsPerCm > width)) return;
    if (!(MVSTCM.extent_x > 0.0f && MVSTCM.extent_y > 0.0f)) {
        fault(error, "picture extents of no size");
        return;
    }
    for (;;) {
        svc::SCRIBE(16, 10, "Picture too large to display", 0);
        svc::SCRIBE(17, 10, "Scale to fit (Y/N) ? ", 0);
        svc::BELL(1);
        svc::DMPBUF();
        std::string answer(1, ' ');
        if (!read_keyboard(MVSTCM.keyboard, answer)) return user_end(end);
        if (answer == "Y" || answer == "y") {
            MVSTCM.sx = 1.0f / MVSTCM.extent_x;
            MVSTCM.sy = 1.0f / MVSTCM.extent_y;
            return;
        }
        if (answer == "N" || answer == "n") return;
        complain("***ERROR*** invalid response");
    }
}

// A complaint about a menu answer: line 23 cleared first.
void menu_complaint(std::string_view text) {
    svc::TOLINE(kMessageLine);
    svc::TOCOLM(1);
    svc::CLRLIN();
    complain(text);
}

// The name of the picture file, asked until a file opens; the end of the
// keyboard input ends the run. A name longer than its 40 characters is
// refused, with a marker under its first character past them.
std::string open_picture_file() {
    bool marker_shown = false;
    for (;;) {
        if (marker_shown) svc::CLRFT(kAskNameLine + 1, kAskNameLine + 1);
        marker_shown = false;
        svc::SCRIBE(kAskNameLine, 5, kAskName, 0);
        svc::CLRLIN();
        svc::DMPBUF();
        std::string line;
        if (!read_keyboard(MVSTCM.keyboard, line)) normal_end();
        if (rt::fixtext::trim(line).size() > kNameWidth) {
            const auto column = static_cast<std::int16_t>(5 + kAskName.size() + kNameWidth);
            svc::SCRIBE(kAskNameLine + 1, column, "^", 0);
            marker_shown = true;
            complain("***ERROR*** name longer than 40 characters");
            continue;
        }
        std::string name = rt::fixtext::fit(line, kNameWidth);
        bool failed = false;
        svc::BFOPEN(MVSTCM.picture, name, kRecordBytes, false, false, failed);
        if (!failed) return name;
        // The line names the file as typed, its leading blanks aside: from
        // column 5, the text and a name of 40 characters fill the 80 columns.
        std::string typed(kNameWidth, ' ');
        svc::RMVBNK(name, typed);
        complain("***ERROR*** could not open file " + std::string(rt::fixtext::trim(typed)));
    }
}

}  // namespace

void use_device(const gfx::DeviceDriver& driver) { dev = &driver; }

// ---- The run -----------------------------------------------------------------

void RELBOW() {
    svc::EVLOAD(kNamesUnit);
    TTINIT();
    svc::CLEAR();
    svc::HOME();
    svc::DMPBUF();
    MVSTCM.keyboard = 5;
    MVSTCM.screen = 6;
    MVSTCM.picture = 7;
    svc::BANNER(MVSTCM.screen, "RELBOW - version 1.20");
    svc::HOME();

    const std::string name = open_picture_file();
    bool error = false;
    dev->DVOUPT(kFontUnit, name, error);
    YVINIT(error);
    if (error) {
        if (MVSTCM.user_end) normal_end();
        metafile_error();
    }

    std::int16_t number = 0;
    for (;;) {
        svc::CLRFT(kFirstMessageRow, kLastLine);
        bool end = false;
        YVSLCT(number, MVSTCM.keyboard, end);
        if (end) normal_end();
        bool found = false;
        YVSCAN(number, found);
        if (found) {
            YVDSPL(error);
            if (error) metafile_error();
            ++MVSTCM.pictures_played;
        } else {
            complain("***ERROR*** picture not found ");
        }
    }
}

// ---- The prologue, the menu and finding pictures ------------------------------

void YVINIT(bool& error) {
    MVSTCM.message_row = kFirstMessageRow;
    MVSTCM.user_end = false;
    MVSTCM.fault.clear();
    error = false;
    MVSTCM.two_dimensional = true;
    MVSTCM.picture_open = false;
    MVSTCM.file_begun = false;
    float width = 0.0f, height = 0.0f, xres = 0.0f, yres = 0.0f;
    dev->DVSIZE(width, height, xres, yres);
    MVSTCM.sx = true_size(width);
    MVSTCM.sy = true_size(height);
    MVBFCM.pointer = 9999;
    bool end = false;
    for (;;) {
        ++MVBFCM.pointer;
        if (end || error) {
            if (end && !MVSTCM.user_end) fault(error, "no picture before the end of the file");
            error = true;
            return;
        }
        if (MVBFCM.pointer > kRecordWords) {
            YVGET(end);
            if (end) {
                fault(error, "no picture before the end of the file");
                return;
            }
            if (MVBFCM.buffer[0] == kBeginPicture) return;
        }
        const std::int16_t word = MVBFCM.buffer[static_cast<std::size_t>(MVBFCM.pointer - 1)];
        if (word >= 0) {
            MVBFCM.pointer = static_cast<std::int16_t>(MVBFCM.pointer + (MVSTCM.two_dimensional ? 1 : 2));
            continue;
        }
        run_command(word, error, end);
    }
}

void YVSLCT(std::int16_t& number, std::int16_t keyboard, bool& end) {
    end = false;
    svc::CLRFT(2, 20);
    svc::SCRIBE(8, 15, "SELECT PICTURE", 3);
    svc::SCRIBE(10, 8, "F = first picture in meta file", 0);
    svc::SCRIBE(11, 8, "N = next picture in the meta file", 0);
    svc::SCRIBE(12, 8, "NUMBER = number of picture", 0);
    svc::SCRIBE(13, 8, "Q = quit", 0);
    for (;;) {
        svc::SCRIBE(15, 8, "Enter selection ?    ", 2);
        svc::CLRLIN();
        svc::DMPBUF();
        std::string line;
        if (!read_keyboard(keyboard, line)) {
            end = true;
            return;
        }
        // The first 10 columns are the answer; a number with more typed
        // after it is no number of a picture.
        std::string answer = rt::fixtext::fit(line, 10);
        const bool more = line.size() > 10 && line.find_first_not_of(" \t", 10) != std::string::npos;
        svc::CVCASE(answer, answer);
        if (svc::LSCAN4(answer, "F")) {
            number = 1;
        } else if (svc::LSCAN4(answer, "N")) {
            number = static_cast<std::int16_t>(std::min<int>(number + 1, kHighestPicture));
        } else if (svc::LSCAN4(answer, "Q")) {
            end = true;
            return;
        } else {
            float value = 0.0f;
            if (more || !svc::sole_number(answer, value)) {
                menu_complaint("***ERROR*** unknown response");
                continue;
            }
            value = std::trunc(value);
            if (!(value > 0.0f)) {
                menu_complaint("***ERROR*** invalid picture");
                continue;
            }
            number = value >= kHighestPicture ? kHighestPicture : static_cast<std::int16_t>(value);
        }
        svc::CLEAR();
        svc::HOME();
        svc::SCRIBE(5, 25, "PLOTTING PICTURE  ", 4);
        svc::IOUT(number);
        svc::DMPBUF();
        return;
    }
}

void YVSCAN(std::int16_t number, bool& found) {
    found = false;
    const int status = rt::rewind(MVSTCM.picture);
    if (status != rt::IOS_OK) picture_failure(status);
    MVBFCM.record = 0;
    for (;;) {
        bool end = false;
        YVGET(end);
        if (end) return;
        if (MVBFCM.buffer[0] == kBeginPicture && MVBFCM.buffer[1] == number) {
            found = true;
            return;
        }
    }
}

// ---- Playing -----------------------------------------------------------------

void YVGET(bool& end) {
    end = false;
    std::array<std::uint8_t, kRecordBytes> bytes{};
    const int status = rt::read_binary(MVSTCM.picture, std::span<std::uint8_t>(bytes));
    if (status == rt::IOS_END) {
        end = true;
        return;
    }
    if (status != rt::IOS_OK) picture_failure(status);
    ++MVBFCM.record;
    for (std::size_t i = 0; i < MVBFCM.buffer.size(); ++i) MVBFCM.buffer[i] = rt::le::get_i16(bytes, 2 * i);
    MVBFCM.pointer = 1;
}

void GETCMD(std::array<std::int16_t, kRecordWords>& buffer, std::int16_t& pointer, int n,
            std::span<std::int16_t> values, bool& end) {
    end = false;
    std::fill(values.begin(), values.end(), std::int16_t{0});
    for (int i = 0; i < n && static_cast<std::size_t>(i) < values.size(); ++i) {
        ++pointer;
        if (pointer > kRecordWords) {
            YVGET(end);
            if (end) return;
        }
        values[static_cast<std::size_t>(i)] = buffer[static_cast<std::size_t>(pointer - 1)];
    }
}

void YVDRAW(std::int16_t& pointer, std::array<std::int16_t, kRecordWords>& buffer, bool& end) {
    const std::int16_t x_word = buffer[static_cast<std::size_t>(pointer - 1)];
    std::array<std::int16_t, 2> partners{};
    GETCMD(buffer, pointer, MVSTCM.two_dimensional ? 1 : 2, partners, end);
    if (end) return;
    const auto y_word = static_cast<std::uint16_t>(partners[0]);
    float x = static_cast<float>(x_word) * MVSTCM.sx;
    float y = static_cast<float>(y_word & 0x7FFF) * MVSTCM.sy;
    if (y_word & 0x8000)
        dev->DOLINE(x, y);
    else
        dev->DOMOVE(x, y);
}

void YVDSPL(bool& error) {
    MVSTCM.message_row = kFirstMessageRow;
    MVSTCM.fault.clear();
    error = false;
    bool end = false;
    MVBFCM.pointer = 0;
    for (;;) {
        ++MVBFCM.pointer;
        if (end || error) break;
        if (MVBFCM.pointer > kRecordWords) {
            YVGET(end);
            if (end) break;
        }
        const std::int16_t word = MVBFCM.buffer[static_cast<std::size_t>(MVBFCM.pointer - 1)];
        if (word >= 0) {
            YVDRAW(MVBFCM.pointer, MVBFCM.buffer, end);
            continue;
        }
        run_command(word, error, end);
        if (!MVSTCM.picture_open) break;
    }
    dev->DOFLSH();
}

// ---- The command handlers ----------------------------------------------------

// Class 0: file, extents, messages.
void YVC1(int function, int count, bool& error, bool& end) {
    Parameters p{};
    switch (function) {
        case 0:  // begin file: one parameter, the word size
            if (!parameters(1, p, end)) return;
            MVSTCM.file_begun = true;
            if (p[0] == 1) return;
            dev->DOEND();
            svc::SCRIBE(kMessageLine, kMessageColumn, "***ERROR*** 32 bit metafiles not supported", 1);
            fault(error, "a 32 bit metafile");
            return;
        case 1:  // end file
            MVSTCM.file_begun = false;
            MVSTCM.picture_open = false;
            return;
        case 2:  // extents
            if (!parameters(count, p, end)) return;
            MVSTCM.extent_x = p[0];
            MVSTCM.extent_y = p[1];
            MVSTCM.extent_z = p[2];
            size_check(error, end);
            return;
        case 3:
        case 5:
            parameters(count, p, end);
            return;
        case 4:  // pad
            return;
        case 6:
            show_message(count, end);
            return;
        case 7:
            message_and_wait(count, end);
            return;
        default:
            unknown_command(0, function, count, error);
            return;
    }
}

// Class 1: pictures.
void YVC2(int function, int count, bool& error, bool& end) {
    Parameters p{};
    switch (function) {
        case 0:
            if (!parameters(count, p, end)) return;
            MVSTCM.picture_open = true;
            dev->DOERAS(0.0f, 0.0f, 1.0f, 1.0f, 1);
            return;
        case 1:
            MVSTCM.picture_open = false;
            return;
        default:
            unknown_command(1, function, count, error);
            return;
    }
}

// Class 2: modes and markers. The functions that take no parameters skip
// any that another writer gives them.
void YVC3(int function, int count, bool& error, bool& end) {
    Parameters p{};
    switch (function) {
        case 0:
            MVSTCM.two_dimensional = true;
            parameters(count, p, end);
            return;
        case 1:
            MVSTCM.two_dimensional = false;
            if (!parameters(count, p, end)) return;
            svc::DMPBUF();
            rt::pause("YVC3 - SET 3 D MODE");
            return;
        case 4:
            if (!parameters(count, p, end)) return;
            dev->DOMRKR(p[0]);
            return;
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
            parameters(count, p, end);
            return;
        default:
            unknown_command(2, function, count, error);
            return;
    }
}

// Class 3: texts and their attributes.
void YVC4(int function, int count, bool& error, bool& end) {
    Parameters p{};
    if (function >= 10) {
        unknown_command(3, function, count, error);
        return;
    }
    if (!parameters(count, p, end)) return;
    const float sx = MVSTCM.sx, sy = MVSTCM.sy;
    switch (function) {
        case 0:
            dev->DOSTRG(text_of(p, count));
            return;
        case 1:
            dev->DOFONT(p[0]);
            return;
        case 2:
            dev->DOTSIZ(static_cast<float>(p[0]) * sx, static_cast<float>(p[1]) * sy);
            return;
        case 4: {
            // An up vector of no length has no direction: an error in the
            // picture file.
            const float ux = static_cast<float>(p[0]) * sx, uy = static_cast<float>(p[1]) * sy,
                        uz = static_cast<float>(p[2]) * sx;
            const float length = std::sqrt(ux * ux + uy * uy + uz * uz);
            if (!(length > 0.0f) || !std::isfinite(length)) {
                fault(error, "a character up vector of no length");
                return;
            }
            dev->DOCHDR(ux / length, uy / length, uz / length);
            return;
        }
        case 5:
            dev->DOCHRP(static_cast<std::int16_t>(p[0] - 1));
            return;
        case 6:
            dev->DOCHSP(static_cast<float>(p[0]) / 100.0f);
            return;
        case 7:
            dev->DOCHJS(p[0], p[1]);
            return;
        case 9:
            dev->DOTCOL(p[0]);
            return;
        default:  // 3 and 8: skipped
            return;
    }
}

// Class 4: line attributes.
void YVC5(int function, int count, bool& error, bool& end) {
    Parameters p{};
    if (function >= 10) {
        unknown_command(4, function, count, error);
        return;
    }
    if (!parameters(count, p, end)) return;
    switch (function) {
        case 1: dev->DOCOLR(p[0]); return;
        case 3: dev->DOSTYL(p[0]); return;
        case 4: dev->DOWDTH(static_cast<float>(p[0])); return;
        case 5: dev->DOPEN(p[0]); return;
        case 8: dev->DOFILL(p[0]); return;
        case 9: dev->DOBKDX(p[0]); return;
        default: return;  // 0, 2, 6 and 7: skipped
    }
}

}  // namespace relbow
