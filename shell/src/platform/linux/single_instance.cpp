#include "platform/linux/single_instance.hpp"

#include <algorithm>

#include "platform/linux/main_thread.hpp"

namespace ombrel::linux_shell {
namespace {

// org.freedesktop.DBus.RequestName: fail at once when the name is owned;
// its answers.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;

// How often a launch looks again whether a closing owner has let go.
constexpr gint64 kRetryMicroseconds = 50'000;

// The bus name of the launches on `folder`: the identifier and a digest of
// the folder's path (a path itself holds characters no bus name may hold).
std::string bus_name(std::string_view identifier, const std::string& folder) {
  g_autofree gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, folder.c_str(), -1);
  return std::string(identifier) + ".data_" + std::string(digest, 16);
}

// `text` with every character that D-Bus allows in a bus name but not in
// an object path or interface name replaced by "_", and "." by `dot`.
std::string bus_element_text(std::string text, char dot) {
  std::replace(text.begin(), text.end(), '-', '_');
  std::replace(text.begin(), text.end(), '.', dot);
  return text;
}

constexpr const char* kIntrospection =
    "<node><interface name='%s'><method name='Present'>"
    "<arg type='s' name='startup_id' direction='in'/>"
    "<arg type='b' name='presented' direction='out'/>"
    "</method></interface></node>";

}  // namespace

SingleInstance::SingleInstance(std::string_view identifier, const std::string& canonical_folder,
                               std::function<void(const std::string&)> present)
    : name_(bus_name(identifier, canonical_folder)),
      path_("/" + bus_element_text(name_, '/')),
      interface_(bus_element_text(std::string(identifier), '.') + ".Instance"),
      present_(std::move(present)) {}

SingleInstance::~SingleInstance() {
  release();
  if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
  if (bus_) g_object_unref(bus_);
}

SingleInstance::Claim SingleInstance::claim(const std::string& startup_id, gint64 until) {
  g_autoptr(GError) error = nullptr;
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus_) {
    g_printerr("running on its own: %s\n", error->message);
    return Claim::no_bus;
  }
  // The bus going away later must not end the process with the window.
  g_dbus_connection_set_exit_on_close(bus_, FALSE);
  g_autofree gchar* xml = g_strdup_printf(kIntrospection, interface_.c_str());
  g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(xml, nullptr);
  static const GDBusInterfaceVTable vtable{&SingleInstance::on_method_call, nullptr, nullptr, {}};
  // Registered before the name is owned, so that no call finds it missing.
  registration_ = g_dbus_connection_register_object(bus_, path_.c_str(), node->interfaces[0], &vtable,
                                                    this, nullptr, &error);
  if (!registration_) {
    g_printerr("running on its own: %s\n", error->message);
    return Claim::no_bus;
  }
  for (;;) {
    if (own_name()) return Claim::owned;
    if (ask_owner_to_present(startup_id, until)) return Claim::presented;
    if (g_get_monotonic_time() >= until) return Claim::timed_out;
    // The owner is closing (or went away): look again shortly.
    const gint64 again = std::min(until, g_get_monotonic_time() + kRetryMicroseconds);
    serve_main_loop_until([] { return false; }, again);
  }
}

bool SingleInstance::own_name() {
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name_.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  guint32 answer = 0;
  if (reply) g_variant_get(reply, "(u)", &answer);
  owner_ = answer == kPrimaryOwner || answer == kAlreadyOwner;
  return owner_;
}

bool SingleInstance::ask_owner_to_present(const std::string& startup_id, gint64 until) {
  struct Asked {
    bool answered = false;
    bool presented = false;
  } asked;
  const gint64 left_ms = std::max<gint64>(1, (until - g_get_monotonic_time()) / 1000);
  // The owner answers once its window shows, which may take it until its
  // own wait for the folder ends: as long as this launch waits at most.
  g_dbus_connection_call(
      bus_, name_.c_str(), path_.c_str(), interface_.c_str(), "Present",
      g_variant_new("(s)", startup_id.c_str()), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<int>(std::min<gint64>(left_ms, G_MAXINT)), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* a = static_cast<Asked*>(data);
        g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        gboolean presented = FALSE;
        if (reply) g_variant_get(reply, "(b)", &presented);
        a->presented = presented;
        a->answered = true;
      },
      &asked);
  // Its own timeout ends the call in time; the main loop is served meanwhile.
  serve_main_loop_until([&] { return asked.answered; }, G_MAXINT64);
  return asked.presented;
}

void SingleInstance::window_shown() {
  if (state_ != State::starting) return;
  state_ = State::shown;
  if (waiting_.empty()) return;
  present_(std::string());
  for (GDBusMethodInvocation* call : waiting_) {
    g_dbus_method_invocation_return_value(call, g_variant_new("(b)", TRUE));
  }
  waiting_.clear();
}

void SingleInstance::release() {
  if (state_ == State::closing) return;
  state_ = State::closing;
  for (GDBusMethodInvocation* call : waiting_) {
    g_dbus_method_invocation_return_value(call, g_variant_new("(b)", FALSE));
  }
  waiting_.clear();
  if (!owner_) return;
  owner_ = false;
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", name_.c_str()), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      nullptr);
}

void SingleInstance::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                    const gchar* method, GVariant* parameters,
                                    GDBusMethodInvocation* invocation, gpointer self) {
  auto* instance = static_cast<SingleInstance*>(self);
  if (g_strcmp0(method, "Present") != 0) return;  // the only method the interface has
  switch (instance->state_) {
    case State::starting:  // answered when the window shows
      instance->waiting_.push_back(invocation);
      return;
    case State::closing:
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
      return;
    case State::shown: {
      const gchar* startup_id = "";
      g_variant_get(parameters, "(&s)", &startup_id);
      instance->present_(startup_id);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", TRUE));
      return;
    }
  }
}

}  // namespace ombrel::linux_shell
