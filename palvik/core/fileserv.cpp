#include "palvik/core/fileserv.h"

#include <algorithm>

#include "palvik/core/blocks.h"
#include "runtime/checked.h"
#include "runtime/dosname.h"
#include "runtime/units.h"

namespace palvik {

struct UTABCM UTABCM;

namespace {

constexpr int kNameBytes = 20;
constexpr std::size_t kNameWords = 11;  // 20 characters and the NUL end

std::vector<rt::FileReach> inputs;  // the files the session has read

int name_byte(std::span<const std::int16_t> name, int byte) {  // byte from 1; 0 beyond the array
    std::size_t w = static_cast<std::size_t>(byte - 1) / 2;
    if (w >= name.size()) return 0;
    auto u = static_cast<std::uint16_t>(name[w]);
    return (byte % 2 == 1) ? (u & 0xFF) : (u >> 8);
}

// The name handed to the operating system: the bytes before the NUL,
// blank-padded to 20 characters.
std::string name_text(std::span<const std::int16_t> name, int length) {
    std::string s;
    for (int b = 1; b <= length; ++b) s.push_back(static_cast<char>(name_byte(name, b)));
    s.resize(kNameBytes, ' ');
    return s;
}

// Deletes a file that is not open: opened for a moment on unit 21 and
// closed there with deletion.
void delete_not_open(const std::string& text) {
    rt::OpenSpec spec;
    spec.name = text;
    spec.status = rt::Status::Old;
    if (rt::open(kDeleteUnit, spec) != rt::IOS_OK) return;
    std::int16_t status = 0;
    DELET(kDeleteUnit, status);
}

void delete_named(const std::string& text, std::int16_t& IUNIT) {
    // A file the session has read is kept; the caller's unit is freed all
    // the same.
    bool exists = rt::exists(text) && !reaches_input(text);
    if (IUNIT >= kFirstFileUnit && IUNIT <= kLastFileUnit) {
        if (exists && rt::is_open(IUNIT)) {
            std::int16_t status = 0;
            DELET(IUNIT, status);
        } else {
            // The caller's unit is not open on the file: the entry is freed
            // all the same, and the unit with it, so that the table and the
            // units never disagree.
            if (rt::is_open(IUNIT)) rt::checked::close(IUNIT);
            if (exists) delete_not_open(text);
        }
        UTABCM(IUNIT) = -1;
    } else if (exists) {
        delete_not_open(text);
    }
    IUNIT = -1;
}

}  // namespace

std::vector<std::int16_t> packed_name(std::string_view name) {
    std::size_t words = std::max(kNameWords, name.size() / 2 + 1);
    std::vector<std::int16_t> w(words, 0);
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<std::uint16_t>(static_cast<unsigned char>(name[i]));
        w[i / 2] = static_cast<std::int16_t>(static_cast<std::uint16_t>(w[i / 2]) | (i % 2 == 0 ? c : c << 8));
    }
    return w;
}

void FREEU(std::int16_t& IUNIT) {
    for (std::int16_t u = kFirstFileUnit; u <= kLastFileUnit; ++u) {
        if (UTABCM(u) == -1) {
            UTABCM(u) = 0;
            IUNIT = u;
            return;
        }
    }
    IUNIT = -1;
}

void DELET(std::int16_t IUNIT, std::int16_t& STATUS) {
    STATUS = static_cast<std::int16_t>(rt::close(IUNIT, true));
    if (STATUS != 0) rt::checked::write_list(rt::kScreen, {" DELETE ERROR =", STATUS});
}

void ICHRV(std::span<const std::int16_t> NAME, std::int16_t& LENGTH) {
    // The NUL that ends a name of 20 characters is its 21st byte; a name
    // without a NUL there is refused as too long.
    for (int b = 1; b <= kNameBytes + 1; ++b) {
        if (name_byte(NAME, b) == 0) {
            LENGTH = static_cast<std::int16_t>(b - 1);
            return;
        }
    }
    LENGTH = kNameBytes + 1;
}

void note_input(std::int16_t UNIT) {
    const std::string name = rt::unit_name(UNIT);
    if (name.empty()) return;  // a device
    rt::FileReach reach = rt::reach_of(name);
    if (reach.device) return;
    for (const auto& r : inputs)
        if (r.created == reach.created && r.found_dev == reach.found_dev && r.found_ino == reach.found_ino) return;
    inputs.push_back(std::move(reach));
}

bool reaches_input(std::string_view NAME) {
    if (inputs.empty()) return false;
    const rt::FileReach reach = rt::reach_of(NAME);
    return std::any_of(inputs.begin(), inputs.end(),
                       [&](const rt::FileReach& r) { return rt::creation_reaches(reach, r); });
}

void forget_inputs() { inputs.clear(); }

void RENAME(std::string_view OLD, std::string_view NEW, std::int16_t& STATUS) {
    auto cut = [](std::string_view s) {
        std::size_t n = std::min(s.find(' '), s.size());
        return std::string(s.substr(0, std::min<std::size_t>(n, 39)));
    };
    STATUS = static_cast<std::int16_t>(rt::rename_file(cut(OLD), cut(NEW)));
}

namespace {
// Only counts: a copy of what the files hold taken at one count is good while
// the count stays the same, so it needs no reset (the copies have theirs).
std::uint64_t service_calls = 0;
}  // namespace

std::uint64_t file_service_calls() { return service_calls; }

void DSKOC(std::int16_t IOPT, std::span<const std::int16_t> NAME, std::int16_t NBYTS, std::int16_t& IUNIT,
           std::int16_t& IERR) {
    ++service_calls;
    if (IOPT == 8) {
        if (IUNIT < kFirstFileUnit) {
            IERR = kCloseReserved;
        } else if (IUNIT > kLastFileUnit || UTABCM(IUNIT) != 0) {
            IERR = kCloseNotHeld;
        } else {
            UTABCM(IUNIT) = -1;
            rt::checked::close(IUNIT);
            IUNIT = -1;
            IERR = kDone;
        }
        return;
    }
    if (IOPT == 9) {
        for (std::int16_t u = kFirstFileUnit; u <= kLastFileUnit; ++u) {
            if (UTABCM(u) == 0) {
                UTABCM(u) = -1;
                rt::checked::close(u);
            }
        }
        IERR = kDone;
        return;
    }
    if (IOPT < 1 || IOPT > 9) IOPT = 1;

    std::int16_t length = 0;
    ICHRV(NAME, length);
    if (length > kNameBytes) {
        IERR = kNameTooLong;
        rt::checked::write_formatted(UNITCM.NERMS,
                                     "(1H0,'*** DSKOC detected error.  Name being entered is to ','long.')", {});
        return;
    }
    if (length == 0) {
        IERR = kNoName;
        rt::checked::write_formatted(UNITCM.NERMS, "(1H0,'***DSKOC detected error.  No name passed to routine.')", {});
        return;
    }
    std::string text = name_text(NAME, length);

    if (IOPT >= 5) {
        delete_named(text, IUNIT);
        if (IOPT == 5) {
            IERR = kDone;
            return;
        }
        IOPT = static_cast<std::int16_t>(IOPT - 3);  // 6 creates as 3, 7 as 4
    }
    bool exists = rt::exists(text);
    bool old = IOPT <= 2;
    if (old && !exists) {
        IERR = kNotFound;
        IUNIT = -1;
        return;
    }
    if (!old && exists) {
        IERR = kExists;
        IUNIT = -1;
        return;
    }
    FREEU(IUNIT);
    if (IUNIT < 0) {
        IERR = kNoFreeUnit;
        return;
    }

    rt::OpenSpec spec;
    spec.name = text;
    spec.status = old ? rt::Status::Old : rt::Status::New;
    if (NBYTS > 0) {
        spec.access = rt::Access::Direct;
        spec.form = rt::Form::Unformatted;
        spec.recl = NBYTS;
    } else if (NBYTS < 0) {
        spec.form = rt::Form::Unformatted;
    } else {
        spec.form = (IOPT == 2 || IOPT == 4) ? rt::Form::Formatted : rt::Form::Unformatted;
    }
    if (rt::open(IUNIT, spec) == rt::IOS_OK) {
        IERR = kDone;
    } else {
        // A failed open frees its unit.
        UTABCM(IUNIT) = -1;
        IUNIT = -1;
        IERR = kOpenFailed;
    }
}

void PALVC(std::int16_t ISWOP, std::span<const std::int16_t> NAMJF, std::int16_t NCHAR, std::int16_t& JFILE,
           std::int16_t LREC, std::int16_t& IER) {
    // The name: the words that hold NCHAR characters (at least one), then
    // zero words, so that the NUL end follows it.
    std::size_t words = std::max<std::size_t>(1, static_cast<std::size_t>(std::max(0, NCHAR + 1)) / 2);
    words = std::min(words, NAMJF.size());
    std::vector<std::int16_t> name(std::max(kNameWords, words), 0);
    std::copy_n(NAMJF.begin(), words, name.begin());

    std::int16_t iopt = 1, nbyts = 0;
    switch (ISWOP) {
        case 2:
        case 7: iopt = 2; nbyts = 0; break;
        case 3: iopt = LREC > 0 ? 3 : 4; nbyts = LREC; break;
        case 4: iopt = 8; break;
        case 5: iopt = 9; break;
        case 6: iopt = 5; nbyts = 0; break;
        default: iopt = LREC > 0 ? 1 : 2; nbyts = LREC; break;
    }
    std::int16_t code = 0;
    DSKOC(iopt, name, nbyts, JFILE, code);
    IER = code == kDone ? 0 : code;
}

}  // namespace palvik
