#include "services/lognames.h"

#include "runtime/checked.h"
#include "runtime/fixtext.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/strings.h"

namespace svc {

struct ENVTCM ENVTCM;

namespace {

constexpr std::size_t kLineWidth = 80;   // characters of an "EVIRON" line that count
constexpr int kScreenUnit = 6;

// Leading blanks removed and upper-cased, in a work text of the given width.
std::string lookup_text(std::string_view name, std::size_t width) {
    std::string work(width, ' ');
    RMVBNK(name, work);
    CVCASE(work, work);
    return work;
}

// The value of the first entry whose name equals the work text exactly
// (trailing blanks aside); nullptr when there is none or no table.
const std::string* table_value(const std::string& work) {
    if (!ENVTCM.loaded) return nullptr;
    for (int i = 0; i < ENVTCM.count; ++i)
        if (rt::fixtext::same(ENVTCM.names[i], work)) return &ENVTCM.values[i];
    return nullptr;
}

// A value is never cut to fit its field: cut, it would name another file.
bool value_too_long(std::string_view value) {
    const std::size_t first = value.find_first_not_of(' ');
    return first != std::string_view::npos && rt::fixtext::trim(value.substr(first)).size() > value_width();
}

// The entry is left out, and the line shown, at the start of the run.
void report_left_out(int number, std::string_view line) {
    rt::checked::write_formatted(
        kScreenUnit, "(1X,'**WARNING** ',A,' line ',A,' left out: its value is longer than ',A,' characters',/,1X,A)",
        {kLogicalNameFile, std::to_string(number), std::to_string(value_width()),
         std::string(rt::fixtext::trim(line))});
}

}  // namespace

std::size_t name_width() { return ENVTCM.form == NameForm::Long ? 40 : 16; }
std::size_t value_width() { return ENVTCM.form == NameForm::Long ? 40 : 32; }

void select_name_form(NameForm form) {
    ENVTCM = {};
    ENVTCM.form = form;
    ENVTCM.names = ENVTCM::blank_entries(name_width());
    ENVTCM.values = ENVTCM::blank_entries(value_width());
}

void EVLOAD(std::int16_t unit) {
    ENVTCM.loaded = false;
    bool failed = false;
    TXOPEN(unit, kLogicalNameFile, false, false, failed);
    if (failed) rt::stop("***ERROR*** could not open environemt file", false);

    ENVTCM.count = 0;
    std::string line(kLineWidth, ' ');
    bool end = false;
    for (int number = 1;; ++number) {
        AREAD(unit, line, end);
        if (end) break;
        const std::size_t k = line.find('=');
        if (k == std::string::npos) continue;
        if (value_too_long(line.substr(k + 1))) {
            report_left_out(number, line);
            continue;
        }
        ENVTCM.count = static_cast<std::int16_t>(ENVTCM.count + 1);
        if (ENVTCM.count > kMaxLogicalNames) rt::stop("***ERROR*** environment exhausted", false);
        std::string& name = ENVTCM.names[ENVTCM.count - 1];
        std::string& value = ENVTCM.values[ENVTCM.count - 1];
        name.assign(name_width(), ' ');
        value.assign(value_width(), ' ');
        RMVBNK(std::string_view(line).substr(0, k), name);
        RMVBNK(std::string_view(line).substr(k + 1), value);
    }
    FLCLOS(unit, kLogicalNameFile, false, failed);
    ENVTCM.loaded = true;
}

void LOGTRN(std::string_view name, std::string& result) {
    const std::size_t width = result.empty() ? kTranslatedNameWidth : result.size();
    std::string translated;
    if (ENVTCM.form == NameForm::Long) {
        std::string work = lookup_text(name, 40);
        if (rt::exists(work)) {
            translated = work;
        } else if (const std::string* value = table_value(work)) {
            translated = *value;
        } else {
            translated = work;
        }
    } else {
        std::string work = lookup_text(name, 16);
        const std::string* value = table_value(work);
        translated = value ? *value : work;
    }
    result = rt::fixtext::fit(translated, width);
}

}  // namespace svc
