/*
 * Gives each test case a temporary working folder by changing the folder of the whole process, so
 * relative paths in the test resolve there.
 */
#include "tools/testkit/folder.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "tools/testkit/testkit.h"

namespace testkit {

void TempFolderTest::SetUp() {
    previous_ = std::filesystem::current_path().string();
    folder_ = make_temp_dir();
    if (::chdir(folder_.c_str()) != 0) throw std::runtime_error("cannot enter " + folder_);
}

void TempFolderTest::TearDown() {
    // previous_ is still empty if SetUp() failed before noting the starting folder.
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previous_;
}

std::string TempFolderTest::subfolder(const std::string& name) const {
    const std::string path = folder_ + "/" + name;
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace testkit
