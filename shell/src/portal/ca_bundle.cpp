#include "portal/ca_bundle.hpp"

// The bundle's bytes, placed in the read-only data of this object file when it
// is compiled (the path comes from the build).
__asm__(
    ".pushsection .rodata\n"
    ".global ombrel_ca_bundle_begin\n"
    ".hidden ombrel_ca_bundle_begin\n"
    "ombrel_ca_bundle_begin:\n"
    ".incbin \"" OMBREL_CA_BUNDLE_PATH "\"\n"
    ".global ombrel_ca_bundle_end\n"
    ".hidden ombrel_ca_bundle_end\n"
    "ombrel_ca_bundle_end:\n"
    ".popsection\n");

extern "C" const char ombrel_ca_bundle_begin[];
extern "C" const char ombrel_ca_bundle_end[];

namespace ombrel::portal {

std::string_view builtin_ca_bundle() {
  return {ombrel_ca_bundle_begin, static_cast<std::size_t>(ombrel_ca_bundle_end - ombrel_ca_bundle_begin)};
}

}  // namespace ombrel::portal
