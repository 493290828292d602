/*
 * Checks the order of events when an application ends. A headless application runs with two
 * recording plug-ins, posted work closes its window, and the run callback and the plug-ins write
 * to one log, which then shows who was told first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/application.hpp"
#include "shell/headless/backend.hpp"

namespace quorix::shell {
namespace {

using ::testing::ElementsAre;

/// A plug-in that notes its exit notification in a shared log.
class ExitRecorder final : public bridge::Plugin {
 public:
  ExitRecorder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  std::string_view name() const override { return m_name; }
  bool run(std::string_view, bridge::InvokeRequest&, const bridge::CallContext&, const bridge::Responder&) override {
    return false;
  }
  std::optional<InitScript> page_script() const override { return std::nullopt; }
  void on_exit() noexcept override { m_log.push_back("on_exit:" + m_name); }

 private:
  std::string m_name;
  // Only a reference, so the log must outlive the plug-ins; the test declares it before the
  // builder for that reason.
  std::vector<std::string>& m_log;
};

TEST(ExitAnnouncement, TheFinalExitReachesEveryPlugInOnceAfterTheRunCallback) {
  std::vector<std::string> log;
  Builder builder;
  builder.register_plugin(std::make_unique<ExitRecorder>("first", log));
  builder.register_plugin(std::make_unique<ExitRecorder>("second", log));
  HeadlessBackend backend;
  auto application = Application::build(std::move(builder), context::build_app_context({}), backend);
  ASSERT_TRUE(application) << application.error();
  // Queued before run, which carries it out once the loop is going; the close request in it is
  // what lets run return.
  backend.post([&] {
    EXPECT_TRUE(log.empty()) << "nothing is announced while the window is open";
    backend.request_close("main");
  });
  const int status = (*application)->run([&](RunEvent& event) {
    if (event.kind == RunEvent::Kind::exit) log.push_back("exit");
  });
  EXPECT_EQ(status, 0);
  EXPECT_THAT(log, ElementsAre("exit", "on_exit:first", "on_exit:second"));
}

}  // namespace
}  // namespace quorix::shell
