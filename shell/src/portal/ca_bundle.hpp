#pragma once
// The PEM bundle of public root authorities built into the program.

#include <string_view>

namespace ombrel::portal {

std::string_view builtin_ca_bundle();

}  // namespace ombrel::portal
