/*
 * Starts a builder with its invoke key and keeps plug-in names unique.
 */
#include "shell/builder.hpp"

#include "bridge/invoke_key.hpp"

namespace quorix::shell {

Builder::Builder() : m_invoke_key(bridge::make_invoke_key()) {}

void Builder::register_plugin(std::unique_ptr<bridge::Plugin> plugin) {
  // Must precede the push, whose move leaves `plugin` null.
  std::erase_if(m_plugins, [&](const auto& existing) { return existing->name() == plugin->name(); });
  m_plugins.push_back(std::move(plugin));
}

}  // namespace quorix::shell
