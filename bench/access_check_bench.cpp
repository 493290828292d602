// The access check of a remote page against URL-pattern grants on long page URLs: a deny
// entry with a regexp group on paths of growing length (linear time), and the worst case
// of one check, a pattern that keeps many states alive per character and so reaches the
// matcher's work limit, where it gives up and the deny entry refuses.

#include <benchmark/benchmark.h>

#include "access/access_authority.hpp"
#include "access/regexp_matcher.hpp"

namespace quorix::access {
namespace {

constexpr std::string_view kCommand = "plugin:window|set_title";

std::unique_ptr<AccessAuthority> deny_authority(std::string deny_pattern) {
  GrantTables tables;
  tables.allowed_commands[std::string(kCommand)] = {{.windows = {"main"}, .context = RemoteContext{"https://x.test/*"}}};
  tables.denied_commands[std::string(kCommand)] = {{.context = RemoteContext{std::move(deny_pattern)}}};
  return std::move(AccessAuthority::build(std::move(tables))).value();
}

void check_page(benchmark::State& state, const AccessAuthority& authority, const std::string& page) {
  const auto origin = CallOrigin::remote(*url::Url::parse(page));
  for (auto _ : state) {
    benchmark::DoNotOptimize(authority.resolve_access(kCommand, "main", "main", origin));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void access_check_deny_long_path(benchmark::State& state) {
  const auto authority = deny_authority("https://x.test/admin/:rest([a-z0-9]*)");
  check_page(state, *authority, "https://x.test/admin/" + std::string(static_cast<std::size_t>(state.range(0)), 'a'));
}
BENCHMARK(access_check_deny_long_path)->Arg(1000)->Arg(100'000)->Arg(500'000);

void access_check_at_work_limit(benchmark::State& state) {
  constexpr std::size_t kStars = 64;
  std::string busy = "https://x.test/:rest(";
  for (std::size_t i = 0; i < kStars; ++i) busy += "[a-z]*";
  const auto authority = deny_authority(busy + ")");
  check_page(state, *authority, "https://x.test/" + std::string(regexp::kLinearWorkLimit / kStars, 'a'));
}
BENCHMARK(access_check_at_work_limit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorix::access
