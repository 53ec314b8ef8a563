/*
 * Hands out numbered window handles and keeps a title under each number until the window is
 * destroyed. Handles that are not in the map are harmless: changes do nothing and reading gives an
 * empty title.
 */
#pragma once
// Top-level windows of the backends that draw nothing: a handle and a title each.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/platform.h"

class WindowTitles {
  public:
    WindowHandle create(std::string_view title) {
        // Numbers start at 1 and are not reused after a destroy.
        WindowHandle window{++lastId_};
        titles_[window.id] = std::string(title);
        return window;
    }
    void destroy(WindowHandle window) { titles_.erase(window.id); }
    void set(WindowHandle window, std::string_view title) {
        // Indexing with [] would bring a destroyed window back.
        if (auto it = titles_.find(window.id); it != titles_.end()) it->second = std::string(title);
    }
    std::string get(WindowHandle window) const {
        auto it = titles_.find(window.id);
        return it == titles_.end() ? std::string() : it->second;
    }

  private:
    std::uint32_t lastId_ = 0;
    std::map<std::uint32_t, std::string> titles_;
};
