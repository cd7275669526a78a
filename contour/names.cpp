// The run's files by name: no file is created over another that the same run
// reads or writes. The names the run creates itself are fixed; the model's,
// the format file's and the picture's are typed, and each is refused when it
// names a file the run already uses or will create.
#include <array>
#include <string>

#include "contour/model.h"
#include "contour/run.h"
#include "graphics/strokeword.h"
#include "runtime/checked.h"
#include "runtime/dosname.h"
#include "runtime/fixtext.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/lognames.h"

namespace contour {

RunInputs run_inputs;

namespace {

// Where a name leads as the opening routines use it, through the logical
// names.
rt::FileReach reach(std::string_view name) {
    std::string t(svc::kTranslatedNameWidth, ' ');
    svc::LOGTRN(name, t);
    return rt::reach_of(rt::clean_name(t));
}

// Where the files the run creates lead, worked out once for the names one
// question compares with them.
using CreatedReaches = std::array<rt::FileReach, file::created.size()>;

CreatedReaches created_reaches() {
    CreatedReaches reaches;
    for (std::size_t i = 0; i < file::created.size(); ++i) reaches[i] = reach(file::created[i]);
    return reaches;
}

// The file the run creates that `name` stands for, or nullptr.
const char* created_file_of(std::string_view name, const CreatedReaches& made) {
    const rt::FileReach used = reach(name);
    for (std::size_t i = 0; i < file::created.size(); ++i)
        if (rt::creation_reaches(made[i], used)) return file::created[i];
    return nullptr;
}

std::string header_name(std::string_view model_name) {
    std::string header(kNameWidth, ' ');
    svc::MKPATH(model_name, "HED", header);
    return std::string(rt::fixtext::trim(header));
}

void refuse_named_like(std::string_view what, std::string_view name) {
    rt::checked::write_formatted(unit::screen, "(1X,'***ERROR*** ',A,' ',A,' has the name of a file this run creates')",
                                 {std::string(what), std::string(rt::fixtext::trim(name))});
}

}  // namespace

void refuse_model_named_like_created_files(std::string_view model_name, bool& failed) {
    const rt::NameBatch batch;  // the names are compared with nothing created meanwhile
    struct Named {
        const char* what;
        std::string name;
    };
    const Named files[] = {{"terrain header file", header_name(model_name)},
                           {"point file", DTMNCM.point_file},
                           {"triangle file", DTMNCM.triangle_file}};
    const CreatedReaches made = created_reaches();
    for (const Named& f : files)
        if (created_file_of(f.name, made) != nullptr) {
            refuse_named_like(f.what, f.name);
            bool ignored = false;
            svc::FLCLOS(DTMCM.point_unit, DTMNCM.point_file, false, ignored);
            svc::FLCLOS(DTMCM.triangle_unit, DTMNCM.triangle_file, false, ignored);
            failed = true;
            return;
        }
    run_inputs.model = std::string(rt::fixtext::trim(model_name));
}

void refuse_format_named_like_created_files(std::string_view format_name, bool& failed) {
    const rt::NameBatch batch;  // the names are compared with nothing created meanwhile
    if (created_file_of(format_name, created_reaches()) != nullptr) {
        refuse_named_like("format file", format_name);
        failed = true;
        return;
    }
    run_inputs.format = std::string(rt::fixtext::trim(format_name));
}

bool picture_name_free(std::int16_t screen_unit, std::string_view picture_name) {
    const rt::NameBatch batch;  // the names are compared with nothing created meanwhile
    std::vector<std::string> used(file::created.begin(), file::created.end());
    used.insert(used.end(), {file::messages, svc::kLogicalNameFile, gfx::strokes::kFontFileName});
    if (!run_inputs.model.empty())
        used.insert(used.end(), {header_name(run_inputs.model), DTMNCM.point_file, DTMNCM.triangle_file});
    if (!run_inputs.format.empty()) used.push_back(run_inputs.format);
    const rt::FileReach picture = reach(picture_name);
    for (const std::string& name : used)
        if (rt::creation_reaches(picture, reach(name))) {
            rt::checked::write_formatted(screen_unit, "(1X,'***ERROR*** ',A,' is a file this run reads or writes',A)",
                                         {std::string(rt::fixtext::trim(picture_name)), std::string("\a")});
            return false;
        }
    // The DOS root holds the suite's own files: it is read, never written.
    if (svc::in_dos_root(picture_name)) {
        rt::checked::write_formatted(screen_unit, "(1X,'***ERROR*** ',A,' is in the DOS root, which is read-only',A)",
                                     {std::string(rt::fixtext::trim(picture_name)), std::string("\a")});
        return false;
    }
    return true;
}

}  // namespace contour
