#include "platform/places.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/paths.h"

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string homeDirectory() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::string settingsDirectory() {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') config = joinPath(homeDirectory(), ".config");
    return joinPath(config, "sweepmix");
}

std::string defaultDataDirectory() { return joinPath(homeDirectory(), "lab"); }

std::string defaultParameterDirectory() { return joinPath(homeDirectory(), "labparms"); }

std::string tempDirectory() {
    std::string temp = environment("TMPDIR");
    return temp.empty() ? "/tmp" : temp;
}
