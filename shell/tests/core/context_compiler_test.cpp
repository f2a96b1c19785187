// The build tool's reading of shell/config: how it resolves the grant, and
// that a faulty configuration fails the build with a message naming the fault.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "context_compiler.hpp"

namespace ombrel::tools {
namespace {
namespace fs = std::filesystem;

class ConfigFolder : public ::testing::Test {
 protected:
  // Each test gets its own folder, named by process id and test name, so parallel runs do not
  // share files. The folder starts with the real app.json and empty permission and capability
  // folders.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ombrel-config-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "permissions");
    fs::create_directories(dir_ / "capabilities");
    fs::copy_file(fs::path(OMBREL_TEST_CONFIG_DIR) / "app.json", dir_ / "app.json");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const fs::path& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }

  // Returns the build's error text, or an empty string if the configuration compiled.
  std::string compile_error() {
    try {
      compile_context(dir_);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }

  fs::path dir_;
};

TEST_F(ConfigFolder, ResolvesNestedDefaultSetsAndScopes) {
  // The commands of core:a are named "plugin:a|..." after its set, not after its key. Its default
  // allows only x_y, so z gets no entry.
  write("permissions/a.json", R"({"key": "core:a", "set": "a", "commands": ["x_y", "z"],
                                   "default": ["allow-x-y"]})");
  write("permissions/b.json", R"({"key": "b", "set": "b", "commands": ["u"], "default": ["allow-u", "s"],
      "rules": [{"identifier": "s", "scope": {"allow": [{"url": "a:*"}], "deny": [{"url": "a:b"}]}},
                {"identifier": "t", "allow": ["u"], "scope": {"allow": [1]}}]})");
  // core:default reaches x_y only through this nested default, one level down.
  write("permissions/core.json", R"({"key": "core", "default": ["core:a:default"]})");
  write("capabilities/one.json", R"({"local": true, "windows": ["w*"], "webviews": ["v"],
                                     "permissions": ["core:default", "b:default", "b:t"]})");
  const CompiledContext c = compile_context(dir_);
  // The two granted commands are plugin:a|x_y and plugin:b|u; z is in no default.
  ASSERT_EQ(c.grant.allowed.size(), 2u);
  const auto& x = c.grant.allowed.at("plugin:a|x_y");
  ASSERT_EQ(x.size(), 1u);
  EXPECT_TRUE(x[0].local);
  EXPECT_EQ(x[0].windows[0].text(), "w*");
  EXPECT_EQ(x[0].webviews[0].text(), "v");
  EXPECT_EQ(c.grant.allowed.at("plugin:b|u").size(), 2u);  // once plainly, once with the command scope
  // The scope of rule t becomes command scope 1, and the entry for u granted through b:t points at
  // it.
  EXPECT_EQ(c.grant.allowed.at("plugin:b|u")[1].scope_id, 1u);
  EXPECT_EQ(c.grant.command_scopes.at(1).allowed, std::vector<ScopeValue>{1});
  // Rule s allows no commands, so its scope is kept as the global scope of set b.
  EXPECT_EQ(c.grant.global_scopes.at("b").allowed[0]["url"], "a:*");
  EXPECT_EQ(c.grant.global_scopes.at("b").denied[0]["url"], "a:b");
}

TEST_F(ConfigFolder, FaultsNameTheirCause) {
  struct Case {
    const char* file;
    const char* text;
    const char* message_part;
  };
  // An unknown set fails the build, including core when no core.json exists. So does a default
  // naming an undefined permission. A non-string command or broken JSON fails with a message
  // naming the file.
  const Case cases[] = {
      {"capabilities/c.json", R"({"permissions": ["nope:default"]})", "unknown permission set nope"},
      {"capabilities/c.json", R"({"permissions": ["core:default"]})", "unknown permission set core"},
      {"permissions/a.json", R"({"key": "a", "set": "a", "commands": ["x"], "default": ["allow-y"]})", ""},
      {"permissions/a.json", R"({"key": "a", "commands": [1]})", "a.json"},
      {"permissions/a.json", "{", "a.json"},
  };
  for (const auto& c : cases) {
    // Both folders are emptied before every case, so no file from an earlier case can change the
    // result.
    fs::remove_all(dir_ / "capabilities");
    fs::remove_all(dir_ / "permissions");
    fs::create_directories(dir_ / "permissions");
    fs::create_directories(dir_ / "capabilities");
    write(c.file, c.text);
    // An empty part would be found in any text, even in the empty string of a build that
    // succeeded. So the undefined-permission case gets a capability that uses the set, and is
    // checked for its own message.
    if (std::string(c.file).starts_with("permissions/a") && std::string(c.message_part).empty()) {
      write("capabilities/c.json", R"({"permissions": ["a:default"]})");
      EXPECT_NE(compile_error().find("a: unknown permission allow-y"), std::string::npos) << compile_error();
      continue;
    }
    EXPECT_NE(compile_error().find(c.message_part), std::string::npos) << c.text << " → " << compile_error();
  }
}

TEST_F(ConfigFolder, ABadVersionFailsTheBuild) {
  std::ifstream in(dir_ / "app.json");
  std::string app((std::istreambuf_iterator<char>(in)), {});
  in.close();
  // 7 is the length of "\"1.0.0\"" including its quotes; after the swap the version is "1.0", and
  // the error must be prefixed with the field name "version".
  app.replace(app.find("\"1.0.0\""), 7, "\"1.0\"");
  write("app.json", app);
  EXPECT_NE(compile_error().find("version: unexpected end of input while parsing minor version number"),
            std::string::npos)
      << compile_error();
}

}  // namespace
}  // namespace ombrel::tools
