#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge/plugin.hpp"

namespace quorix::shell {

/// The shell's start-up record: its defaults, the run's invoke key and the program's
/// plug-ins. Main thread only.
class Builder {
 public:
  /// A builder with the shell's defaults. Makes the run's invoke key from the OS's
  /// cryptographic source; throws std::system_error when that source fails.
  Builder();

  /// Registers `plugin`: every plug-in of the same name is removed first, then the new
  /// one is appended, so names stay unique and the newest registration comes last.
  void register_plugin(std::unique_ptr<bridge::Plugin> plugin);

  /// Sets the handler of application commands (keys without "plugin:"); the default
  /// handles none.
  void set_application_handler(bridge::ApplicationHandler handler) { m_application_handler = std::move(handler); }

  /// Completes the page scripts for another OS than this one, so tests can produce each
  /// form: "windows", "linux", or "android" (whose pages send every call by web message).
  void set_page_os_name(std::string os_name) { m_page_os_name = std::move(os_name); }

  const std::vector<std::unique_ptr<bridge::Plugin>>& plugins() const noexcept { return m_plugins; }
  const std::string& invoke_key() const noexcept { return m_invoke_key; }

 private:
  friend class Application;
  std::string m_invoke_key;
  /// The shell's default command handling: the program defines no application commands,
  /// so it reports every one as not handled.
  bridge::ApplicationHandler m_application_handler =
      [](std::string_view, bridge::InvokeRequest&, const bridge::CallContext&, const bridge::Responder&) {
        return false;
      };
  std::vector<std::unique_ptr<bridge::Plugin>> m_plugins;
  std::string m_page_os_name{bridge::kPlatformOsName};
};

}  // namespace quorix::shell
