#include "platform/linux/single_instance.hpp"

namespace ombrel::linux_shell {

std::string instance_id(std::string_view identifier, const std::string& data_folder) {
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, data_folder.c_str(), -1);
  std::string id = std::string(identifier) + ".data_" + std::string(digest, 16);
  g_free(digest);
  return id;
}

SingleInstance::SingleInstance(std::string_view identifier, const std::string& data_folder,
                               std::function<void()> another_launch)
    : another_launch_(std::move(another_launch)) {
  const std::string id = instance_id(identifier, data_folder);
  if (!g_application_id_is_valid(id.c_str())) return;
  app_ = g_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app_, "activate", G_CALLBACK(&SingleInstance::on_activate), this);
  GError* error = nullptr;
  // Without a session bus this succeeds as a process of its own.
  if (!g_application_register(app_, nullptr, &error)) {
    g_printerr("running on its own: %s\n", error->message);
    g_error_free(error);
    return;
  }
  if (!g_application_get_is_remote(app_)) return;
  g_application_activate(app_);
  if (GDBusConnection* bus = g_application_get_dbus_connection(app_)) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  handed_over_ = true;
}

SingleInstance::~SingleInstance() {
  if (app_) g_object_unref(app_);
}

void SingleInstance::on_activate(GApplication*, gpointer self) {
  auto* instance = static_cast<SingleInstance*>(self);
  if (instance->another_launch_) instance->another_launch_();
}

}  // namespace ombrel::linux_shell
