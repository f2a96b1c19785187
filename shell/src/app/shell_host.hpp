#pragma once
// What the portable shell asks of the platform layer: the main window's
// state for the window and web-view queries, monitors, folders, the link
// opener and delivery of script calls into a page. Implemented by each
// platform (shell/src/platform/<os>/); called on the main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::app {

struct PhysicalSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct PhysicalPosition {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

struct MonitorInfo {
  std::string name;
  PhysicalPosition position;
  PhysicalSize size;
  PhysicalPosition work_position;
  PhysicalSize work_size;
  double scale_factor = 1.0;
  bool primary = false;
  bool current = false;  // holds the main window (its largest part)
};

struct WindowState {
  std::string title;
  PhysicalSize inner_size;
  PhysicalSize outer_size;
  PhysicalPosition inner_position;
  PhysicalPosition outer_position;
  PhysicalSize webview_size;
  PhysicalPosition webview_position;  // relative to the window's inner area
  double scale_factor = 1.0;
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool focused = false;
  bool visible = false;
  bool decorated = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool always_on_top = false;
  bool enabled = true;
  std::string theme;  // "light" or "dark"
};

class ShellHost {
 public:
  virtual ~ShellHost() = default;

  virtual WindowState window_state() = 0;
  virtual std::vector<MonitorInfo> monitors() = 0;
  virtual std::optional<PhysicalPosition> cursor_position() = 0;
  virtual void toggle_maximize() = 0;

  // A well-known folder by its name ("home", "download", "appData", …).
  virtual std::optional<std::string> known_folder(std::string_view name) = 0;

  // Opens a URL with the user's default handler; the error text on failure.
  virtual std::optional<std::string> open_url(const std::string& url) = 0;
  // Shows a file or folder in the file manager; the error text on failure.
  virtual std::optional<std::string> reveal_item(const std::string& path) = 0;

  // Runs `script` in the main frame of the web view labelled `webview_label`.
  virtual void run_in_page(std::string_view webview_label, const std::string& script) = 0;
};

}  // namespace ombrel::app
