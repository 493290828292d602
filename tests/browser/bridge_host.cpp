// The real host behind the browser tests: runs the application on the headless backend
// and lets a test runner stand in for the web view. The runner drives a real browser
// engine; this program answers what that engine would hand a web view's host.
//
// Usage: quorix_bridge_host <front-end URL> <OS name> <post-function expression> [flag...]
// Flags: --freeze-prototype turns the freeze-prototype setting on; --https-scheme turns the
// main window's HTTPS-scheme setting on.
//
// Standard output, one JSON object a line:
//   {"type":"ready","init_scripts":[{"source":..,"main_frame_only":..}],"ipc_shim":..}
//     once the main web view exists: the scripts to install, the shim first;
//   {"type":"response","id":N,"status":..,"headers":[[name,value]..],"body":[bytes]}
//     the answer to request N (none for a call the host drops);
//   {"type":"evaluate","label":..,"script":..}  a script to evaluate in that web view.
// Standard input, one JSON object a line:
//   {"type":"request","id":N,"method":..,"url":..,"headers":[[name,value]..],"body":[bytes]}
//     an intercepted request for the "ipc" protocol;
//   {"type":"message","message":..,"url":..}  a string posted through `ipc`, with the
//     posting document's URL.
// Standard error: the host's diagnostic lines, written out after each input line.
// The main window closes, and the program ends, when standard input ends; if it has not
// ended some seconds later it ends anyway, so a runner that went away never leaves it behind.
//
// Besides the client's own setup it defines one application command for tests:
// "test_reply" answers {"size": N, "bytes": B} with a JSON object of N bytes, or with
// N raw bytes when B is true (any other argument counts as N = 0, B = false).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/page_scripts.hpp"
#include "context/app_context.hpp"
#include "opener/opener_plugin.hpp"
#include "shell/application.hpp"
#include "shell/headless/backend.hpp"
#include "base/diagnostic_log.hpp"

namespace quorix {
namespace {

using nlohmann::json;

std::mutex output_mutex;

/// Writes one line of output. Any thread.
void emit(const json& line) {
  const auto text = line.dump(-1, ' ', false, json::error_handler_t::replace);
  std::lock_guard lock(output_mutex);
  std::cout << text << '\n' << std::flush;
}

json bytes_to_json(std::string_view bytes) {
  json array = json::array();
  for (const char c : bytes) array.push_back(static_cast<unsigned char>(c));
  return array;
}

std::string bytes_from_json(const json& array) {
  std::string bytes;
  for (const auto& value : array) bytes.push_back(static_cast<char>(value.get<std::uint8_t>()));
  return bytes;
}

bool answer_test_command(std::string_view command, bridge::InvokeRequest& request, const bridge::CallContext&,
                         const bridge::Responder& responder) {
  if (command != "test_reply") return false;
  auto* body = std::get_if<json>(&request.body);
  if (body && !body->is_object()) body = nullptr;  // bytes, or JSON that is no object: the defaults
  const auto size = body ? body->value("size", std::size_t{0}) : 0;
  if (body && body->value("bytes", false)) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 256);
    responder.respond(bridge::BytesReply{std::move(bytes)});
  } else {
    // {"data":"xxx..."}: 11 bytes of frame around the filler.
    const auto filler = size > 11 ? size - 11 : 0;
    responder.respond(bridge::JsonReply{json{{"data", std::string(filler, 'x')}}.dump()});
  }
  return true;
}

void handle_request(shell::HeadlessBackend::Window& window, const json& input) {
  const auto id = input.at("id");
  bridge::HttpRequest request;
  request.method = input.at("method").get<std::string>();
  request.url = input.at("url").get<std::string>();
  for (const auto& header : input.at("headers")) {
    request.headers.append(header.at(0).get<std::string>(), header.at(1).get<std::string>());
  }
  request.body = bytes_from_json(input.at("body"));
  const auto protocol = window.setup.protocols.find("ipc");
  if (protocol == window.setup.protocols.end()) throw std::runtime_error("the web view has no ipc protocol");
  protocol->second(std::move(request), [id](bridge::HttpResponse response) {
    json headers = json::array();
    for (const auto& [name, value] : response.headers.entries()) headers.push_back({name, value});
    emit({{"type", "response"},
          {"id", id},
          {"status", response.status},
          {"headers", std::move(headers)},
          {"body", bytes_to_json(response.body)}});
  });
}

void handle_line(shell::HeadlessBackend& backend, const std::string& line) {
  try {
    const auto input = json::parse(line);
    auto* window = backend.window("main");
    if (!window) throw std::runtime_error("the main web view is gone");
    const auto type = input.at("type").get<std::string>();
    if (type == "request") {
      handle_request(*window, input);
    } else if (type == "message") {
      if (!window->setup.on_message) throw std::runtime_error("the web view has no message handler");
      window->setup.on_message(input.at("message").get<std::string>(), input.at("url").get<std::string>());
    } else {
      throw std::runtime_error("unknown input type " + type);
    }
  } catch (const std::exception& failure) {
    std::cerr << "bridge_host: " << failure.what() << " in: " << line << std::endl;
  }
  // The client keeps its diagnostic lines (dropped calls) in a buffer; the runner reads
  // them while the host runs, so they are handed on after every input.
  diagnostic_log().flush();
}

void report_ready(shell::HeadlessBackend& backend, std::string_view post_function) {
  json scripts = json::array();
  for (const auto& script : backend.window("main")->setup.init_scripts) {
    scripts.push_back({{"source", script.source}, {"main_frame_only", script.main_frame_only}});
  }
  emit({{"type", "ready"}, {"init_scripts", std::move(scripts)}, {"ipc_shim", bridge::ipc_shim_script(post_function)}});
}

/// How long the program may take to end once standard input has ended.
constexpr auto kExitGrace = std::chrono::seconds(20);

struct Options {
  std::string frontend;
  std::string os_name;
  std::string post_function;
  bool freeze_prototype = false;
  bool https_scheme = false;
};

int run(const Options& options) {
  shell::Builder builder;
  builder.register_plugin(std::make_unique<opener::OpenerPlugin>(opener::OpenerOptions{.intercept_link_clicks = true}));
  builder.set_page_os_name(options.os_name);
  builder.set_application_handler(answer_test_command);

  auto context = context::build_app_context({});
  auto frontend_url = url::Url::parse(options.frontend);
  if (!frontend_url) throw std::runtime_error("not a URL: " + options.frontend);
  context.config.build.frontend_dist = *std::move(frontend_url);
  context.config.security.freeze_prototype = options.freeze_prototype;
  for (auto& window : context.config.windows) window.use_https_scheme = options.https_scheme;

  shell::HeadlessBackend backend({.on_evaluate = [](std::string_view label, const std::string& script) {
    emit({{"type", "evaluate"}, {"label", label}, {"script", script}});
  }});
  auto application = shell::Application::build(std::move(builder), std::move(context), backend);
  if (!application) throw std::runtime_error(application.error());
  auto& app = **application;

  app.post([&] { report_ready(backend, options.post_function); });
  std::promise<void> ran;
  std::thread reader([&, finished = ran.get_future()] {
    std::string line;
    while (std::getline(std::cin, line)) {
      app.post([&backend, line] { handle_line(backend, line); });
    }
    app.post([&backend] { backend.request_close("main"); });
    if (finished.wait_for(kExitGrace) == std::future_status::timeout) {
      std::cerr << "bridge_host: still running " << kExitGrace.count() << " s after standard input ended" << std::endl;
      std::_Exit(3);
    }
  });
  int status = 0;
  try {
    status = app.run({});
  } catch (const std::exception& failure) {
    std::cerr << "bridge_host: " << failure.what() << std::endl;
    std::_Exit(1);  // the reader may still be blocked on standard input
  }
  ran.set_value();
  reader.join();
  return status;
}

std::optional<Options> parse_options(int argc, char** argv) {
  if (argc < 4) return std::nullopt;
  Options options{argv[1], argv[2], argv[3]};
  for (const std::string_view flag : std::vector<std::string_view>(argv + 4, argv + argc)) {
    if (flag == "--freeze-prototype") {
      options.freeze_prototype = true;
    } else if (flag == "--https-scheme") {
      options.https_scheme = true;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace
}  // namespace quorix

int main(int argc, char** argv) {
  const auto options = quorix::parse_options(argc, argv);
  if (!options) {
    std::cerr << "usage: quorix_bridge_host <front-end URL> <OS name> <post-function expression>"
                 " [--freeze-prototype] [--https-scheme]"
              << std::endl;
    return 2;
  }
  try {
    return quorix::run(*options);
  } catch (const std::exception& failure) {
    std::cerr << "bridge_host: " << failure.what() << std::endl;
    return 1;
  }
}
