#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quorix::context {

/// The shell's title for a window whose definition sets none.
inline constexpr std::string_view kDefaultWindowTitle = "App Shell";

struct Color {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

struct Position {
  double x = 0;
  double y = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

/// Margin kept between a window and its monitor's work-area edges.
struct OverflowMargin {
  double width = 0;
  double height = 0;
  friend bool operator==(const OverflowMargin&, const OverflowMargin&) = default;
};
using PreventOverflow = std::variant<bool, OverflowMargin>;

struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<Color> color;
  friend bool operator==(const WindowEffects&, const WindowEffects&) = default;
};

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class BackgroundThrottling { disabled, suspend, throttle };
enum class ScrollBarStyle { standard, fluent_overlay };

/// One window and its web view, field for field as the configuration declares them.
/// Sizes and positions are logical pixels; the shell scales them by the monitor's factor.
/// The defaults here are the shell's defaults for a field a definition leaves unset.
struct WindowDefinition {
  std::string label = "main";
  bool create = true;
  /// Window address: an external URL, a custom-protocol URL or an application-relative path.
  std::string url = "index.html";
  std::optional<std::string> user_agent;
  /// Files dragged onto the web view are taken by the host, never opened by the web view.
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<PreventOverflow> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title{kDefaultWindowTitle};
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  /// Null follows the system theme.
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  std::optional<Position> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  /// Browser arguments that replace the host's default ones.
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  /// Null leaves the build's default, which does not enable them.
  std::optional<bool> devtools;
  std::optional<Color> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  /// The web view's own browsing-data folder; null selects the per-user default.
  std::optional<std::string> data_directory;
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::standard;
  std::optional<std::string> activity_name;
  std::optional<std::string> created_by_activity_name;
  std::optional<std::string> requested_by_scene_identifier;
  bool general_autofill_enabled = true;

  friend bool operator==(const WindowDefinition&, const WindowDefinition&) = default;
};

/// The main application window: maximized at start, 1100 x 720 when restored, never
/// smaller than 900 x 600, titled "Quorix", loading the hosted front end.
WindowDefinition main_window();

}  // namespace quorix::context
