// DOS names on the host: cleaning, devices, the DOS root and case-blind
// lookup of existing files.
//
// A name is resolved one path component at a time. A component that exists
// with exactly the given spelling (and of the right kind: a folder for the
// inner components, a regular file for the last) is taken as it stands;
// otherwise the folder is searched for an entry of that kind whose name
// differs only in case (the first in byte order when several do). When no
// entry fits, the rest of the name is used as given, so a new file gets the
// name the program gave.
#include "runtime/dosname.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace rt {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_blind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string join(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

bool is_kind(const std::string& path, bool want_dir) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return want_dir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// The entries of a folder, listed once while a NameBatch lives (none
// otherwise, or when the folder cannot be read).
int batch_depth = 0;
std::map<std::string, std::vector<std::string>> listings;

const std::vector<std::string>* listing(const std::string& dir) {
    if (batch_depth == 0) return nullptr;
    auto it = listings.find(dir);
    if (it != listings.end()) return &it->second;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return nullptr;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string_view entry = e->d_name;
        if (entry != "." && entry != "..") names.emplace_back(entry);
    }
    ::closedir(d);
    return &listings.emplace(dir, std::move(names)).first->second;
}

// The entry of folder `dir` ("" is the working folder) that stands for
// `name`: the exact spelling when it is of the wanted kind, else a case-blind
// match; "" when there is none.
std::string find_entry(const std::string& dir, const std::string& name, bool want_dir) {
    std::string best;
    if (const std::vector<std::string>* names = listing(dir)) {
        // A name the folder does not list is no entry of it: it is not asked for.
        if (std::find(names->begin(), names->end(), name) != names->end() && is_kind(join(dir, name), want_dir))
            return name;
        for (const std::string& entry : *names) {
            if (!same_blind(entry, name) || !is_kind(join(dir, entry), want_dir)) continue;
            if (best.empty() || entry < best) best = entry;
        }
        return best;
    }
    if (is_kind(join(dir, name), want_dir)) return name;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return {};
    while (dirent* e = ::readdir(d)) {
        std::string_view entry = e->d_name;
        if (entry == "." || entry == ".." || !same_blind(entry, name)) continue;
        if (!is_kind(join(dir, entry), want_dir)) continue;
        if (best.empty() || entry < best) best = std::string(entry);
    }
    ::closedir(d);
    return best;
}

struct Resolved {
    std::string path;
    bool found = false;
};

Resolved resolve(const std::string& base, const std::vector<std::string>& parts) {
    Resolved r;
    r.path = base;
    bool matching = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part == "." || part == "..") {
            r.path = join(r.path, part);
            continue;
        }
        std::string entry;
        if (matching) {
            entry = find_entry(r.path, part, i + 1 < parts.size());
            if (entry.empty()) matching = false;
        }
        r.path = join(r.path, entry.empty() ? part : entry);
    }
    r.found = matching && !parts.empty() && is_kind(r.path, false);
    return r;
}

std::vector<std::string> split(std::string_view name) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < name.size()) {
        std::size_t j = name.find('/', i);
        if (j == std::string_view::npos) j = name.size();
        if (j > i) parts.emplace_back(name.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

// The device a name's last component stands for: its base name without an
// extension and without a trailing ":".
Device device_of(std::string_view name) {
    std::size_t slash = name.rfind('/');
    std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    std::size_t dot = last.find('.');
    if (dot != std::string_view::npos) last = last.substr(0, dot);
    if (!last.empty() && last.back() == ':') last.remove_suffix(1);
    struct Entry {
        std::string_view name;
        Device device;
    };
    static constexpr Entry devices[] = {
        {"con", Device::Console}, {"nul", Device::Null},  {"prn", Device::Printer},
        {"lpt1", Device::Printer}, {"lpt2", Device::Printer}, {"lpt3", Device::Printer},
        {"aux", Device::Aux},     {"com1", Device::Com},  {"com2", Device::Com},
        {"com3", Device::Com},    {"com4", Device::Com},
    };
    for (const Entry& e : devices)
        if (same_blind(last, e.name)) return e.device;
    return Device::None;
}

std::string setting(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::string() : std::string(v);
}

// "dos" beside the folder that holds the running program, found once: the
// program does not move while it runs.
std::string default_root() {
    static const std::string root = [] {
        char buf[4096];
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return std::string("dos");
        std::string exe(buf, static_cast<std::size_t>(n));
        std::size_t slash = exe.rfind('/');
        std::string folder = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
        slash = folder.rfind('/');
        std::string parent = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : folder.substr(0, slash);
        return join(parent, "dos");
    }();
    return root;
}

// A drive letter or a leading "\\": the name lies in the DOS root.
bool gives_root(const std::string& name) {
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return true;
    return !name.empty() && name[0] == '\\';
}

// A name as an open as new and an open as old map it: one walk of its
// folders serves both, the DOS-root fallback only when `existing` is asked.
struct Mapped {
    HostName created;
    HostName existing;
};

Mapped map_both(std::string_view dos_name, bool existing);

}  // namespace

NameBatch::NameBatch() { ++batch_depth; }

NameBatch::~NameBatch() {
    if (--batch_depth == 0) listings.clear();
}

std::string clean_name(std::string_view dos_name) {
    std::size_t nul = dos_name.find('\0');
    if (nul != std::string_view::npos) dos_name = dos_name.substr(0, nul);
    while (!dos_name.empty() && dos_name.back() == ' ') dos_name.remove_suffix(1);
    return std::string(dos_name);
}

FileReach reach_of(std::string_view dos_name) {
    FileReach r;
    const Mapped both = map_both(dos_name, true);
    const HostName& made = both.created;
    const HostName& found = both.existing;
    if (made.device != Device::None || made.path.empty() || found.path.empty()) {
        r.device = true;
        return r;
    }
    r.created = std::filesystem::absolute(std::filesystem::path(made.path)).lexically_normal().string();
    struct stat st {};
    if (made.found && ::stat(made.path.c_str(), &st) == 0) {
        r.created_exists = true;
        r.created_dev = st.st_dev;
        r.created_ino = st.st_ino;
    }
    if (found.found && ::stat(found.path.c_str(), &st) == 0) {
        r.found = true;
        r.found_dev = st.st_dev;
        r.found_ino = st.st_ino;
    }
    return r;
}

bool creation_reaches(const FileReach& created, const FileReach& used) {
    if (created.device || used.device) return false;
    if (created.created_exists && used.found && created.created_dev == used.found_dev &&
        created.created_ino == used.found_ino)
        return true;
    // Where the file `used` would be created: the same folder and name as
    // DOS compares them is one file, existing or not.
    return same_blind(created.created, used.created);
}

bool creation_reaches(std::string_view created, std::string_view used) {
    return creation_reaches(reach_of(created), reach_of(used));
}

std::string dos_root() {
    std::string root = setting("DOS_ROOT");
    if (root.empty()) return default_root();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

namespace {

Mapped map_both(std::string_view dos_name, bool existing) {
    Mapped m;
    std::string name = clean_name(dos_name);
    if (name.empty()) return m;

    const bool rooted = gives_root(name);
    if (rooted && name[0] != '\\') name.erase(0, 2);
    // A leading "/" (not "\") is kept as a host path from the host's root.
    bool absolute = !rooted && name[0] == '/';
    std::replace(name.begin(), name.end(), '\\', '/');

    HostName& h = m.created;
    h.device = device_of(name);
    if (h.device != Device::None) {
        if (h.device == Device::Printer) {
            h.path = setting("DOS_PRN");
            if (h.path.empty()) h.path = "PRN.OUT";
        }
        m.existing = h;
        m.existing.found = true;
        return m;
    }

    h.in_root = rooted;
    bool bare = !rooted && name.find('/') == std::string::npos;
    std::vector<std::string> parts = split(name);
    std::string base = rooted ? dos_root() : absolute ? std::string("/") : std::string();
    Resolved r = resolve(base, parts);
    h.path = r.path;
    h.found = r.found;
    m.existing = h;
    if (existing && !h.found && bare) {
        Resolved in_root = resolve(dos_root(), parts);
        if (in_root.found) {
            m.existing.path = in_root.path;
            m.existing.found = true;
            m.existing.via_root = true;
        }
    }
    return m;
}

}  // namespace

bool names_dos_root(std::string_view dos_name) { return map_both(dos_name, false).created.in_root; }

HostName map_name(std::string_view dos_name, Lookup how) {
    Mapped m = map_both(dos_name, how == Lookup::Existing);
    return how == Lookup::Existing ? m.existing : m.created;
}

Found find_file(std::string_view dos_name) {
    HostName h = map_name(dos_name, Lookup::Existing);
    if (h.device != Device::None) return Found::Device;
    if (!h.found) return Found::Nowhere;
    return h.via_root ? Found::InRoot : Found::Here;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool replaces_file(std::string_view written, std::string_view read) {
    const HostName w = map_name(written, Lookup::Create);
    const HostName r = map_name(read, Lookup::Existing);
    return w.device == Device::None && r.device == Device::None && w.found && r.found && same_file(w.path, r.path);
}

}  // namespace rt
