#pragma once
// The desktop add-on script that the main window's web view runs in the main
// frame at the creation of every document (source: desktop-addon.js, with the
// portal base address and the maker's web site of shell/config/portal.json
// filled in when the shell is built).

#include <string_view>

namespace ombrel {

// The complete script text; static storage, valid for the program's life.
std::string_view desktop_addon_script();

}  // namespace ombrel
