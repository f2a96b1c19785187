/*
 * Builds the web context and the one main window. create_web_context makes a WebKit profile rooted
 * in the data folder and registers the asset scheme, the bridge transport and silent downloads on
 * it. create_main_window puts a web view on that context into a new toplevel window. The view gets
 * the bridge and link-click scripts in every frame and the add-on script in the top frame only. It
 * also gets handlers that keep zoom at 1.0, drop touchpad pinches, ignore file: navigations and
 * strip the inspector entry. The transport is given the view before the start URL loads.
 */
#include "platform/linux/main_window.hpp"

#include <cstdio>
#include <string>

#include "app/bridge_script.hpp"
#include "platform/linux/asset_scheme.hpp"
#include "platform/linux/downloads.hpp"
#include "platform/linux/window_visibility.hpp"

namespace ombrel::linux_shell {
namespace {

// Scripts run at document start, before any page script. The manager keeps its own reference to
// the script, so this one is released at once.
void add_script(WebKitUserContentManager* manager, const std::string& source,
                WebKitUserContentInjectedFrames frames) {
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// Developer extras stay off, so no inspector can open. Local storage is on and lives in the
// profile folder of create_web_context. Media may play without a gesture, matching the autoplay
// policy set on the view.
WebKitSettings* create_settings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_enable_html5_local_storage(settings, TRUE);
  webkit_settings_set_zoom_text_only(settings, FALSE);
  // The compositor keeps redrawing whole frames: the web view's mode that
  // redraws only what changed left stale pictures of the header logo's turn
  // on screen for many seconds after the pointer had left it.
  return settings;
}

// Zoom stays at 100 %: nothing (keys, wheel, pinch) may change it.
void on_zoom_changed(WebKitWebView* view, GParamSpec*, gpointer) {
  // Setting the level back fires notify::zoom-level once more, but by then it reads 1.0 and
  // nothing further happens.
  if (webkit_web_view_get_zoom_level(view) != 1.0) webkit_web_view_set_zoom_level(view, 1.0);
}

// WebKitGTK zooms neither on Ctrl with keys nor with the wheel by itself;
// a touchpad pinch would magnify the page, so it never reaches the view.
gboolean on_view_event(GtkWidget*, GdkEvent* event, gpointer) {
  // Returning TRUE stops only pinch events here; every other event goes on to the view.
  return event->type == GDK_TOUCHPAD_PINCH;
}

// A dropped file, or any other navigation to a local file, never opens.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  // Other decisions, such as response (MIME type) ones, pass through; FALSE leaves them to
  // WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && g_str_has_prefix(uri, "file:")) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// The default context menu, without developer entries.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult*, gpointer) {
  // next is read before the body runs because removing an entry can free its list node.
  for (GList* item = webkit_context_menu_get_items(menu); item;) {
    GList* next = item->next;
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    if (webkit_context_menu_item_get_stock_action(entry) ==
        WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT) {
      webkit_context_menu_remove(menu, entry);
    }
    item = next;
  }
  return FALSE;
}

// Channels go from 0–255 to GDK's 0.0–1.0; for example, 128 becomes about 0.502.
GdkRGBA to_gdk(const Rgba& c) {
  return GdkRGBA{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
}

void set_window_background(GtkWindow* window, const Rgba& c) {
  // CSS alpha is 0–1 with three decimals, so a=255 prints 1.000. The provider goes on this
  // window's style context only, at application priority, above theme styles.
  char css[96];
  std::snprintf(css, sizeof css, "window { background-color: rgba(%u,%u,%u,%.3f); }", c.r, c.g,
                c.b, c.a / 255.0);
  g_autoptr(GtkCssProvider) provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void set_window_icon(GtkWindow* window, const WindowIcon& icon) {
  // Needs at least width×height×4 RGBA bytes, computed in size_t; a 32×32 icon needs 4096. A zero
  // size or a shorter buffer leaves the window without its own icon.
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() < std::size_t{icon.width} * icon.height * 4) {
    return;
  }
  // The pixbuf reads rows of width×4 bytes, 8 bits per channel with alpha. The window keeps its
  // own reference, so the local bytes and pixbuf are released at scope end.
  g_autoptr(GBytes) bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                                static_cast<int>(icon.width),
                                                static_cast<int>(icon.height),
                                                static_cast<int>(icon.width * 4));
  gtk_window_set_icon(window, pixbuf);
}

}  // namespace

WebKitWebContext* create_web_context(const std::string& data_folder, const AssetBundle& bundle,
                                     InvokeTransport& transport, const std::string& product_name) {
  // The cache goes under the data folder, for example <data>/cache, so the whole profile lives in
  // one folder.
  const std::string cache = data_folder + "/cache";
  g_autoptr(WebKitWebsiteDataManager) data = webkit_website_data_manager_new(
      "base-data-directory", data_folder.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  // The context keeps the data manager alive, so the local reference drops at scope end. The
  // caller owns the returned context; LinuxShell unrefs it in let_helpers_end.
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  register_asset_scheme(context, bundle);
  transport.register_on(context);
  accept_downloads_silently(context, product_name);
  return context;
}

MainWindow create_main_window(const MainWindowOptions& options) {
  WebKitWebContext* context = options.context;

  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  add_script(content, options.bridge_script, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
  add_script(content, std::string(app::link_click_script()), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
  add_script(content, options.addon_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);

  g_autoptr(WebKitSettings) settings = create_settings();
  g_autoptr(WebKitWebsitePolicies) policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  // The view takes its own references to the content manager, settings and policies, so the local
  // ones are released at scope end.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, "settings", settings,
                                            "website-policies", policies, nullptr));

  // The same colour is set on the view here and on the window through CSS below.
  const GdkRGBA background = to_gdk(options.window.background);
  webkit_web_view_set_background_color(view, &background);
  g_signal_connect(view, "notify::zoom-level", G_CALLBACK(on_zoom_changed), nullptr);
  g_signal_connect(view, "event", G_CALLBACK(on_view_event), nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  // The transport holds the view from before the first load; close_main_window sets it back to
  // null.
  options.transport->set_main_view(view);

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, options.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(options.window.width),
                              static_cast<int>(options.window.height));
  // With GDK_HINT_MIN_SIZE alone, GTK reads only min_width and min_height from the zeroed struct.
  GdkGeometry hints{};
  hints.min_width = static_cast<int>(options.window.min_width);
  hints.min_height = static_cast<int>(options.window.min_height);
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  set_window_background(window, options.window.background);
  if (options.icon) set_window_icon(window, *options.icon);
  if (options.window.maximized) gtk_window_maximize(window);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  follow_window_visibility(window, view);

  // Loading starts before the window is shown; focus then goes to the view so key presses reach
  // the page.
  webkit_web_view_load_uri(view, std::string(kAppStartUrl).c_str());
  gtk_widget_show_all(GTK_WIDGET(window));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  return {window, view};
}

}  // namespace ombrel::linux_shell
