#include "platform/native_windows.h"

#include <map>

namespace {

// Like the window system's own table, one per process; used from the GUI thread only.
struct NativeWindows {
    std::uint32_t lastId = 0x40000000;  // apart from the ids the backends hand out
    std::map<std::uint32_t, void*> widgets;
};

NativeWindows& table() {
    static NativeWindows windows;
    return windows;
}

}  // namespace

WindowHandle registerNativeWindow(void* native) {
    WindowHandle window{++table().lastId};
    table().widgets[window.id] = native;
    return window;
}

void unregisterNativeWindow(WindowHandle window) { table().widgets.erase(window.id); }

void* nativeWindow(WindowHandle window) {
    auto it = table().widgets.find(window.id);
    return it == table().widgets.end() ? nullptr : it->second;
}
