// Files by their DOS names: whether one exists, may be deleted, deleting and
// renaming.
#include "runtime/units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "runtime/dosname.h"
#include "runtime/le.h"
#include "runtime/stop.h"
#include "runtime/unit_table.h"

namespace rt {

using namespace unit_table;

bool exists(std::string_view dos_name) {
    HostName host = map_name(dos_name, Lookup::Existing);
    return host.device != Device::None || host.found;
}

int deletable(std::string_view dos_name) {
    HostName host = map_name(dos_name, Lookup::Create);
    if (host.device != Device::None) return IOS_DEVICE;
    if (!host.found) return IOS_NOT_FOUND;
    if (host.in_root) return IOS_ROOT_READ_ONLY;
    if (read_only(host.path)) return IOS_EXISTS;
    // The name goes from its folder: the folder must take the change.
    const std::size_t slash = host.path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : host.path.substr(0, slash + 1);
    if (::access(folder.c_str(), W_OK) != 0) return IOS_DELETE_FAILED;
    return IOS_OK;
}

int delete_file(std::string_view dos_name) {
    const int st = deletable(dos_name);
    if (st == IOS_NOT_FOUND || st == IOS_ROOT_READ_ONLY) return st;
    if (st != IOS_OK) return IOS_DELETE_FAILED;
    HostName host = map_name(dos_name, Lookup::Create);
    if (::unlink(host.path.c_str()) != 0) return IOS_DELETE_FAILED;
    return IOS_OK;
}

int rename_file(std::string_view from, std::string_view to) {
    HostName source = map_name(from, Lookup::Create);
    HostName target = map_name(to, Lookup::Create);
    if (source.device != Device::None || target.device != Device::None) return IOS_DELETE_FAILED;
    if (source.in_root || target.in_root) return IOS_ROOT_READ_ONLY;
    if (!source.found) return IOS_NOT_FOUND;
    if (target.found) {
        // The same file under a name differing only in case: DOS names are
        // the same, nothing to do.
        return same_file(source.path, target.path) ? IOS_OK : IOS_DELETE_FAILED;
    }
    if (target.path.empty() || ::rename(source.path.c_str(), target.path.c_str()) != 0) return IOS_DELETE_FAILED;
    return IOS_OK;
}

bool names_unit_file(std::string_view dos_name, int unit) {
    HostName host = map_name(dos_name, Lookup::Create);
    return host.device == Device::None && host.found && same_file(host.path, unit_path(unit));
}

}  // namespace rt
