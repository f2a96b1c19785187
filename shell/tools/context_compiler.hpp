#pragma once
// Compiling shell/config/ into the application context data: the app
// configuration, the command-set manifests and the grant that the
// capabilities resolve to.

#include <filesystem>
#include <ostream>
#include <vector>

#include "core/compiled_context.hpp"

namespace ombrel::tools {

// Reads app.json, permissions/*.json and capabilities/*.json below `config`.
// Throws std::runtime_error naming the file and the fault.
// `visited` (optional) receives every file read.
CompiledContext compile_context(const std::filesystem::path& config,
                                std::vector<std::filesystem::path>* visited = nullptr);

// The C++ source that defines ombrel::compiled_context() with this data.
void write_context_cpp(const CompiledContext& data, std::ostream& out);

}  // namespace ombrel::tools
