#include "services/fileopen.h"

#include "runtime/checked.h"
#include "runtime/dosname.h"
#include "runtime/fixtext.h"
#include "runtime/format.h"
#include "runtime/units.h"
#include "services/lognames.h"
#include "services/messages.h"
#include "services/strings.h"

namespace svc {

namespace {

std::string translate(std::string_view name) {
    std::string translated(kTranslatedNameWidth, ' ');
    LOGTRN(name, translated);
    return translated;
}

// Opens the translated name; a new file is created afresh: the run-time
// open as new removes an older file of the name first (it leaves devices,
// read-only files and files of the DOS root alone, and then fails or writes
// to the device as DOS did).
void open_translated(std::int16_t unit, std::string_view name, bool new_file, rt::OpenSpec spec, bool& failed) {
    spec.name = translate(name);
    spec.status = new_file ? rt::Status::New : rt::Status::Old;
    failed = rt::open(unit, spec) != rt::IOS_OK;
}

// Takes one list-directed value, the answer to a question that asks for one
// number: empty lines are passed over, and a line with more than blanks
// after its value is a bad value, never the value cut short. Bad input and
// the end are told apart; a read that can never succeed (unit not open,
// wrong access, a read error) counts as the end, so that a caller asking
// again cannot loop for ever.
int read_sole_value(std::int16_t unit, auto& v) {
    std::string line;
    for (;;) {
        const int status = rt::read_line(unit, line);
        if (status != rt::IOS_OK) return status;
        const int parsed = rt::parse_sole_list_value(line, v);
        if (parsed != rt::IOS_END) return parsed;
    }
}

template <typename T>
void read_value(std::int16_t unit, T& value, bool& bad, bool& end) {
    bad = false;
    end = false;
    T v{};
    const int status = read_sole_value(unit, v);
    if (status == rt::IOS_OK) {
        value = v;
    } else if (status == rt::IOS_BAD_VALUE) {
        bad = true;
    } else {
        end = true;
    }
}

}  // namespace

void TXOPEN(std::int16_t unit, std::string_view name, bool new_file, bool /*ignored*/, bool& failed) {
    rt::OpenSpec spec;
    spec.access = rt::Access::Sequential;
    spec.form = rt::Form::Formatted;
    open_translated(unit, name, new_file, spec, failed);
}

void DAOPEN(std::int16_t unit, std::string_view name, int record_length, bool new_file, bool /*ignored*/,
            bool& failed) {
    rt::OpenSpec spec;
    spec.access = rt::Access::Direct;
    spec.form = rt::Form::Unformatted;
    spec.recl = record_length;
    open_translated(unit, name, new_file, spec, failed);
}

void BFOPEN(std::int16_t unit, std::string_view name, int record_length, bool new_file, bool /*ignored*/,
            bool& failed) {
    rt::OpenSpec spec;
    spec.access = rt::Access::Sequential;
    spec.form = rt::Form::Unformatted;
    spec.recl = record_length > 0 ? record_length : 0;
    open_translated(unit, name, new_file, spec, failed);
}

void TXAPND(std::int16_t unit, std::string_view name, bool& failed) {
    rt::OpenSpec spec;
    spec.name = translate(name);
    spec.status = rt::Status::Old;
    spec.access = rt::Access::Sequential;
    spec.form = rt::Form::Formatted;
    spec.append = true;
    failed = rt::open(unit, spec) != rt::IOS_OK;
}

void FLCLOS(std::int16_t unit, std::string_view /*name*/, bool delete_file, bool& failed) {
    failed = rt::close(unit, delete_file) != rt::IOS_OK;
}

void FLTHER(std::string_view name, bool& exists, std::string& full_name) {
    const std::string translated = translate(name);
    exists = rt::exists(translated);
    full_name = rt::fixtext::fit(translated, full_name.empty() ? translated.size() : full_name.size());
}

bool in_dos_root(std::string_view name) { return rt::names_dos_root(translate(name)); }

void AREAD(std::int16_t unit, std::string& line, bool& end) {
    end = false;
    std::string record;
    const int status = rt::read_formatted(unit, "(A)", {record});
    // A line the system cannot read is never taken for the end of the file:
    // the run ends naming the file and the line.
    if (status == rt::IOS_READ_ERROR) rt::io_failure("read");
    if (status != rt::IOS_OK) {
        end = true;
        return;
    }
    line = line.empty() ? record : rt::fixtext::fit(record, line.size());
}

void DREAD(std::int16_t unit, double& value, bool& bad, bool& end) { read_value(unit, value, bad, end); }
void RREAD(std::int16_t unit, float& value, bool& bad, bool& end) { read_value(unit, value, bad, end); }
void IREAD(std::int16_t unit, std::int16_t& value, bool& bad, bool& end) { read_value(unit, value, bad, end); }

void PROMPT(std::int16_t unit, std::string_view text) { rt::checked::write_formatted(unit, "(1X,A)", {text}); }

void SETNAM(std::string_view title) {
    HDNGCM.title = rt::fixtext::fit(title, kTitleWidth);
    HDNGCM.title_length = ENDSTR(HDNGCM.title);
}

void MKPATH(std::string_view stem, std::string_view extension, std::string& result) {
    std::string joined(rt::fixtext::trim(stem));
    joined += '.';
    joined += rt::fixtext::trim(extension);
    result = rt::fixtext::fit(joined, result.empty() ? joined.size() : result.size());
}

}  // namespace svc
