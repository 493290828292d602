#pragma once

// Peak memory measured in a child process of its own, so that neither the allocator's
// cached memory nor earlier benchmarks count: the child resets its peak resident size
// (Linux "clear_refs"), runs the work and reports how far its resident memory rose.

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace quorix::bench {

/// A line of /proc/self/status ("VmRSS", "VmHWM") in bytes.
inline std::size_t status_bytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field) && line[field.size()] == ':') return std::stoull(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

/// What the work reported, and the rise of the child's peak resident memory while it ran.
template <class Result>
struct InChild {
  Result result;
  double peak_bytes;
};

/// Runs `work` (returning a plain `Result`) in a child process; all zero if none starts.
template <class Work, class Result = std::invoke_result_t<Work>>
InChild<Result> peak_memory_in_child(Work work) {
  static_assert(std::is_trivially_copyable_v<Result>, "the result crosses a pipe as bytes");
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    std::ofstream("/proc/self/clear_refs") << "5";
    const auto before = status_bytes("VmRSS");
    InChild<Result> figures{work(), 0};
    figures.peak_bytes = static_cast<double>(status_bytes("VmHWM") - before);
    (void)!write(pipe_ends[1], &figures, sizeof figures);
    _exit(0);
  }
  close(pipe_ends[1]);
  InChild<Result> figures{};
  (void)!read(pipe_ends[0], &figures, sizeof figures);
  close(pipe_ends[0]);
  waitpid(child, nullptr, 0);
  return figures;
}

}  // namespace quorix::bench
