#include "platform/display/linux/BackendModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

namespace display {

namespace {

// The folder of the running executable, found through the kernel, so that a
// program started by a relative path or a link finds its own modules.
std::string executableFolder()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/'));
}

} // namespace

void* BackendModuleEntry(const char* file, const char* entry)
{
    const std::string folder = executableFolder();
    if (folder.empty())
        return nullptr;
    const std::string path = folder + "/" CHANGE_RESOLUTION_MODULE_DIR_FROM_BIN "/" + file;
    // Local, so that nothing of the module's libraries stands in for the
    // program's own symbols; loaded at once, so that a module that does not
    // fit fails here and not midway through a call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return nullptr;
    return dlsym(module, entry);
}

} // namespace display
