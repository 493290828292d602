/*
 * Checks what a Builder holds before an application is built from it: its ordered list of
 * plug-ins, in which a name occurs once, and the invoke key it makes for itself. The plug-ins used
 * here do nothing but carry a name and a number, so the list can be read back as text.
 */
#include "shell/builder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix::shell {
namespace {

class NamedPlugin final : public bridge::Plugin {
 public:
  NamedPlugin(std::string name, int generation) : m_name(std::move(name)), m_generation(generation) {}
  std::string_view name() const override { return m_name; }
  std::optional<bridge::InitScript> page_script() const override { return std::nullopt; }
  bool run(std::string_view, bridge::InvokeRequest&, const bridge::CallContext&, const bridge::Responder&) override {
    return false;
  }
  int generation() const { return m_generation; }

 private:
  std::string m_name;
  int m_generation;
};

// The downcast is unchecked, so a builder passed here must hold NamedPlugin objects and nothing
// else.
std::vector<std::string> names_and_generations(const Builder& builder) {
  std::vector<std::string> out;
  for (const auto& plugin : builder.plugins()) {
    out.push_back(std::string(plugin->name()) + "#" +
                  std::to_string(static_cast<const NamedPlugin&>(*plugin).generation()));
  }
  return out;
}

TEST(Builder, RegisteringANameAgainReplacesItAndMovesItToTheEnd) {
  Builder builder;
  builder.register_plugin(std::make_unique<NamedPlugin>("opener", 1));
  builder.register_plugin(std::make_unique<NamedPlugin>("tray", 1));
  // The list goes from opener#1, tray#1 to tray#1, opener#2: the old entry is dropped and the new
  // one does not inherit its place.
  builder.register_plugin(std::make_unique<NamedPlugin>("opener", 2));
  EXPECT_EQ(names_and_generations(builder), (std::vector<std::string>{"tray#1", "opener#2"}));
  builder.register_plugin(std::make_unique<NamedPlugin>("clipboard", 1));
  EXPECT_EQ(names_and_generations(builder), (std::vector<std::string>{"tray#1", "opener#2", "clipboard#1"}));
}

TEST(Builder, MakesAFreshTwentyCharacterZ85InvokeKey) {
  constexpr std::string_view kAlphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  const Builder first;
  const Builder second;
  // Z85 writes 4 bytes as 5 characters, so 128 bits, or 16 bytes, make 20.
  ASSERT_EQ(first.invoke_key().size(), 20u);
  EXPECT_EQ(first.invoke_key().find_first_not_of(kAlphabet), std::string::npos);
  EXPECT_NE(first.invoke_key(), second.invoke_key()) << "128 random bits never repeat";
}

}  // namespace
}  // namespace quorix::shell
