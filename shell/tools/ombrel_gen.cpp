// ombrel_gen: the build step that compiles the frontend folder into the asset
// bundle and shell/config into the application context.
//
//   ombrel_gen --dist DIR --config DIR --out DIR [--depfile FILE]
//
// Writes OUT/bundle_data.cpp and OUT/context_data.cpp; the depfile lists
// every file and folder read, so the build runs it again when one changes.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "bundle_builder.hpp"
#include "context_compiler.hpp"

namespace fs = std::filesystem;
using namespace ombrel::tools;

namespace {

// Replaces the file only when its content changes (the build restats the
// outputs, so an unchanged bundle is not compiled again).
void write_file(const fs::path& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    if (in && (old << in.rdbuf()) && old.str() == text) return;
  }
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

// Makefile syntax: blanks, "#" and "$" escaped.
std::string depfile_path(const fs::path& p) {
  std::string out;
  for (char c : fs::absolute(p).lexically_normal().string()) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dist, config, out, depfile;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--dist")) dist = argv[i + 1];
    else if (!std::strcmp(argv[i], "--config")) config = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
    else if (!std::strcmp(argv[i], "--depfile")) depfile = argv[i + 1];
    else {
      std::cerr << "ombrel_gen: unknown option " << argv[i] << "\n";
      return 2;
    }
  }
  if (dist.empty() || config.empty() || out.empty()) {
    std::cerr << "usage: ombrel_gen --dist DIR --config DIR --out DIR [--depfile FILE]\n";
    return 2;
  }
  try {
    fs::create_directories(out);
    std::vector<fs::path> inputs;
    const BuiltBundle bundle(read_frontend_folder(dist, &inputs));
    const ombrel::CompiledContext context = compile_context(config, &inputs);

    std::ostringstream bundle_cpp, context_cpp;
    bundle.write_cpp(bundle_cpp);
    write_context_cpp(context, context_cpp);
    write_file(out / "bundle_data.cpp", bundle_cpp.str());
    write_file(out / "context_data.cpp", context_cpp.str());

    if (!depfile.empty()) {
      std::string deps = depfile_path(out / "bundle_data.cpp") + ":";
      for (const auto& p : inputs) deps += " \\\n  " + depfile_path(p);
      write_file(depfile, deps + "\n");
    }
  } catch (const std::exception& e) {
    std::cerr << "ombrel_gen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
