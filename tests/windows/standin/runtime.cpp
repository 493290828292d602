/*
 * Connects the client's calls to the relay process and brings the relay's answers and events back
 * to the UI thread. Calls go out as JSON lines, changed on the way by any injected failure; a
 * detached thread reads the replies and queues them, and a message-only window runs the queue from
 * the client's message loop. Injections, pending calls and the event sink are therefore used
 * without a lock on the UI thread, while the work queue has a mutex. Runtime::start must succeed
 * before Runtime::get is used.
 */
#include "tests/windows/standin/runtime.hpp"

#include <cstdio>
#include <thread>

#include "base/win32_text.hpp"
#include "tests/windows/standin/webview2.hpp"

namespace quorix::standin {
namespace {

constexpr const wchar_t* kWindowClass = L"QuorixStandInRuntime";
// A bare wake-up without parameters; the work itself travels in m_work.
constexpr UINT kRunPostedWork = WM_APP + 1;

// Set by start() once the window exists, and never cleared.
Runtime* g_runtime = nullptr;

/// An HRESULT written as the relay writes them: "0x" and eight hexadecimal digits.
HRESULT parse_result(const Json& value) {
  if (value.is_number()) return static_cast<HRESULT>(value.get<std::int64_t>());
  // Base 16 accepts the "0x" prefix: "0x80004005" is read as the unsigned 2147500037, and the cast
  // turns it into the negative HRESULT E_FAIL.
  return static_cast<HRESULT>(std::stoul(value.get<std::string>(), nullptr, 16));
}

std::string format_result(HRESULT result) {
  // Two characters for "0x", eight digits and the terminating null.
  char text[11];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

std::map<std::string, Injection, std::less<>> parse_injections(const Json& message) {
  static const std::map<std::string, Injection::At, std::less<>> kPlaces{
      {"call", Injection::At::call}, {"completion", Injection::At::completion}, {"never", Injection::At::never}};
  std::map<std::string, Injection, std::less<>> injections;
  // Fields left out keep the defaults: fail the call itself, with E_FAIL, every time. An unknown
  // "at" throws, and a later entry for the same method replaces the earlier one.
  for (const auto& entry : message.at("injections")) {
    Injection injection;
    injection.at = kPlaces.at(entry.value("at", "call"));
    if (entry.contains("result")) injection.result = parse_result(entry.at("result"));
    injection.times = entry.value("times", -1);
    injections[entry.at("method").get<std::string>()] = injection;
  }
  return injections;
}

std::uint16_t relay_port() {
  wchar_t value[16] = {};
  const DWORD length = GetEnvironmentVariableW(L"QUORIX_STANDIN_RELAY", value, 16);
  // On success the length excludes the null, so it is at most 15; 16 or more is the size a longer
  // value would need. Zero stands for "no usable port" throughout: "65535" is accepted, "65536"
  // gives 0.
  if (length == 0 || length >= 16) return 0;
  const unsigned long port = std::wcstoul(value, nullptr, 10);
  return port > 0 && port < 65536 ? static_cast<std::uint16_t>(port) : 0;
}

}  // namespace

HRESULT unused_slot_called(const char* method) noexcept {
  // May be called before the runtime has started, when there is no relay to report to.
  if (g_runtime) g_runtime->fault(std::string("the client called a method the runtime does not offer it: ") + method);
  return E_NOTIMPL;
}

Expected<Runtime*> Runtime::start() {
  if (g_runtime) return fail("the runtime is started once per process");
  const std::uint16_t port = relay_port();
  if (port == 0) return fail("QUORIX_STANDIN_RELAY does not hold the relay's port");
  auto relay = RelayConnection::connect(port);
  if (!relay) return fail(relay.error());
  // The relay speaks first: the failures this run injects.
  const auto first = (*relay)->read_line();
  if (!first) return fail("the relay closed the connection");
  auto injections = parse_injections(Json::parse(*first));
  // Lives as long as the process, as the real runtime's state does.
  auto* runtime = new Runtime(**relay, std::move(injections));
  if (auto created = runtime->create_window(); !created) return fail(created.error());
  g_runtime = runtime;
  // Started last: the thread posts to the window, which must exist, and read_line allows one
  // reader at a time, so the injections had to be read before it.
  std::thread([runtime] { runtime->read_relay(); }).detach();
  return runtime;
}

Runtime& Runtime::get() noexcept { return *g_runtime; }

bool Runtime::started() noexcept { return g_runtime != nullptr; }

Runtime::Runtime(RelayConnection& relay, std::map<std::string, Injection, std::less<>> injections)
    : m_relay(relay), m_ui_thread(GetCurrentThreadId()), m_injections(std::move(injections)) {}

Expected<void> Runtime::create_window() {
  // Finds the module that contains window_proc, which need not be the executable. The reference
  // count is left unchanged, so there is nothing to free.
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Runtime::window_proc), &module);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &Runtime::window_proc;
  window_class.hInstance = module;
  window_class.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&window_class)) return fail("RegisterClassExW: " + win32::system_message(GetLastError()));
  // A message-only window is never shown but still receives posted messages, and it belongs to the
  // calling thread, so its procedure runs on the UI thread.
  m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
  if (!m_window) return fail("CreateWindowExW: " + win32::system_message(GetLastError()));
  // Messages sent during creation arrive before this is set; window_proc finds null and leaves
  // them to DefWindowProcW.
  SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return {};
}

void Runtime::expect_ui_thread(std::string_view object, std::string_view method) const {
  if (GetCurrentThreadId() == m_ui_thread) return;
  fault(std::string(object) + "::" + std::string(method) + " called from thread " +
        std::to_string(GetCurrentThreadId()) + ", not from the UI thread " + std::to_string(m_ui_thread));
  // Ends the process without unwinding or cleanup, so the fault has to be flushed and sent first.
  TerminateProcess(GetCurrentProcess(), kWrongThreadExitStatus);
}

void Runtime::fault(std::string_view text) const {
  std::fprintf(stderr, "stand-in runtime: %.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
  send({{"type", "fault"}, {"text", text}});
}

const Injection* Runtime::take_injection(std::string_view method) {
  const auto found = m_injections.find(method);
  // Zero means used up, and a negative count is never lowered. With times = 2 the count goes 2, 1,
  // 0, and the third call gets nullptr. The returned pointer stays valid because no entry is added
  // or removed after construction.
  if (found == m_injections.end() || found->second.times == 0) return nullptr;
  if (found->second.times > 0) --found->second.times;
  return &found->second;
}

Json Runtime::call_message(std::string_view method, Json args, const Injection* injected) const {
  Json message{{"type", "call"}, {"method", method}, {"args", std::move(args)}};
  if (injected) {
    message["injected"] = injected->at == Injection::At::never ? std::string("never") : format_result(injected->result);
  }
  return message;
}

HRESULT Runtime::record(std::string_view method, Json args) {
  const Injection* injected = take_injection(method);
  send(call_message(method, std::move(args), injected));
  // Only a "call" injection changes the result here; the other two kinds still use up a count and
  // are marked in the message, but the client gets S_OK.
  return injected && injected->at == Injection::At::call ? injected->result : S_OK;
}

HRESULT Runtime::refuse(std::string_view method, Json args, HRESULT result) {
  // Injections are not consulted, so a refused call uses up none of their counts.
  Json message = call_message(method, std::move(args), nullptr);
  message["refused"] = format_result(result);
  send(message);
  return result;
}

HRESULT Runtime::begin(std::string_view method, Json args, Completion done) {
  // Exactly one fate awaits `done`: kept in m_pending for the relay's answer, posted with the
  // injected result, kept unrun in m_never, or, when the call itself fails, dropped without
  // running.
  const Injection* injected = take_injection(method);
  Json message = call_message(method, std::move(args), injected);
  if (!injected) {
    // The relay does the work and answers with this identifier.
    const auto id = m_next_call++;
    message["id"] = id;
    m_pending.emplace(id, std::move(done));
  } else if (injected->at == Injection::At::completion) {
    // Posted instead of called, so the client sees its completion only after this call has
    // returned, as with a real answer.
    post([done = std::move(done), result = injected->result] { done(result, nullptr); });
  } else if (injected->at == Injection::At::never) {
    m_never.push_back(std::move(done));
  }
  send(message);
  return injected && injected->at == Injection::At::call ? injected->result : S_OK;
}

// Without indentation the dump is a single line, which the line-based connection needs. Invalid
// UTF-8 is replaced instead of throwing.
void Runtime::send(const Json& message) const {
  // A relay that has gone ends the test anyway; nothing to do here about it.
  (void)m_relay.write_line(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void Runtime::post(std::function<void()> work) {
  bool wake = false;
  {
    const std::lock_guard lock(m_work_mutex);
    // Only the post that finds the queue empty sends a message: three posts before the loop runs
    // give one wake-up, which runs all three.
    wake = m_work.empty();
    m_work.push_back(std::move(work));
  }
  // One wake-up stands for the whole queue; a lost one would stall it, so it is a fault.
  if (wake && !PostMessageW(m_window, kRunPostedWork, 0, 0)) {
    fault("PostMessageW to the runtime's window failed: " + win32::system_message(GetLastError()));
  }
}

void Runtime::set_event_sink(EventSink sink) { m_event_sink = std::move(sink); }

void Runtime::read_relay() {
  while (auto line = m_relay.read_line()) {
    try {
      // Parsed on this thread, so a malformed line is reported here and reading goes on; the
      // handling itself moves to the UI thread.
      post([this, message = Json::parse(*line)] { dispatch(message); });
    } catch (const std::exception& error) {
      fault(std::string("unreadable line from the relay: ") + error.what());
    }
  }
}

void Runtime::dispatch(const Json& message) {
  if (message.at("type") != "done") {
    // Events that reach no web view (it is gone) are dropped, as the runtime drops them.
    if (m_event_sink) m_event_sink(message);
    return;
  }
  const auto found = m_pending.find(message.at("id").get<std::uint64_t>());
  if (found == m_pending.end()) return fault("the relay answered a call it was never asked");
  // Taken out before it runs, because the completion may begin further calls that change
  // m_pending. A second answer with the same identifier is then a fault.
  auto done = std::move(found->second);
  m_pending.erase(found);
  // An answer without a result counts as success, and one without a value passes null.
  done(parse_result(message.value("result", Json("0x00000000"))), message.value("value", Json()));
}

void Runtime::run_posted_work() {
  std::deque<std::function<void()>> batch;
  {
    const std::lock_guard lock(m_work_mutex);
    // The whole queue is taken under the lock and run outside it, so work can post more without
    // deadlock; that work finds m_work empty and sends a new wake-up.
    batch.swap(m_work);
  }
  for (auto& work : batch) {
    // Caught per item, so one failure does not stop the rest of the batch. window_proc is
    // noexcept, and an exception that reached it would end the process.
    try {
      work();
    } catch (const std::exception& error) {
      fault(std::string("the stand-in failed: ") + error.what());
    }
  }
}

LRESULT CALLBACK Runtime::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  auto* self = reinterpret_cast<Runtime*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message != kRunPostedWork || !self) return DefWindowProcW(window, message, wparam, lparam);
  self->run_posted_work();
  return 0;
}

}  // namespace quorix::standin
