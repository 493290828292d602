#include "shell/win32/request_filter.hpp"

#include <gtest/gtest.h>

#include "tests/shell/win32/fake_web_view.hpp"

namespace quorix::shell::win32 {
namespace {

// The runtime's old filter leaves frames of other origins and workers to the network;
// where the runtime can, the filter takes every kind of document and worker.
TEST(RequestFilter, CoversEveryDocumentAndWorkerWhereTheRuntimeCan) {
  struct Case {
    bool has_source_kinds;
    fake::AddedFilter expected;
  };
  const Case cases[] = {
      {true, {L"AddWebResourceRequestedFilterWithRequestSourceKinds", L"http://ipc.localhost/*", 0, 0xFFFFFFFF}},
      {false, {L"AddWebResourceRequestedFilter", L"http://ipc.localhost/*", 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.has_source_kinds ? "a runtime with ICoreWebView2_22" : "an older runtime");
    const auto web_view = fake::make<fake::WebView>(c.has_source_kinds);
    EXPECT_EQ(add_request_filter(fake::share_as<webview2::ICoreWebView2>(web_view), L"http://ipc.localhost/*"), S_OK);
    ASSERT_EQ(web_view->filters.size(), 1u);
    const auto& added = web_view->filters.front();
    EXPECT_EQ(added.call, c.expected.call);
    EXPECT_EQ(added.uri, c.expected.uri);
    EXPECT_EQ(added.resource_context, c.expected.resource_context);
    EXPECT_EQ(added.source_kinds, c.expected.source_kinds);
  }
  EXPECT_EQ(fake::foreign_thread_calls(), 0);
}

}  // namespace
}  // namespace quorix::shell::win32
