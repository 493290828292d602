#include "shell/request_body.hpp"

#include <algorithm>
#include <limits>

#include "bridge/http_reply.hpp"

namespace quorix::shell {
namespace {

/// Bodies without a declared size are read into blocks that start at the first size and
/// grow with what was read up to the largest: a large body takes few reads, and the room
/// made for the read that finds its end stays small beside it. The first block is small
/// because each block is zero-filled, and most page calls are a few hundred bytes: 64 KiB
/// there cost a small call about 12 µs.
constexpr std::size_t kFirstBlock = 4 * 1024;
constexpr std::size_t kLargestBlock = 1024 * 1024;

}  // namespace

bridge::HttpResponse body_refusal_response(BodyRefusal refusal) {
  switch (refusal) {
    case BodyRefusal::too_large:
      return bridge::text_response(413, std::string(kBodyTooLargeText));
    case BodyRefusal::over_budget:
      break;
  }
  return bridge::text_response(503, std::string(kBodiesOverBudgetText));
}

std::optional<std::uint64_t> declared_body_size(const bridge::HeaderMap& headers) noexcept {
  const auto value = headers.find("Content-Length");
  if (!value || value->empty()) return std::nullopt;
  constexpr auto kLargest = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t size = 0;
  for (const char digit : *value) {
    if (digit < '0' || digit > '9') return std::nullopt;
    const auto figure = static_cast<std::uint64_t>(digit - '0');
    size = size > (kLargest - figure) / 10 ? kLargest : size * 10 + figure;
  }
  return size;
}

BodyBudget& BodyBudget::process() noexcept {
  static BodyBudget budget(kRequestBodiesBudget);
  return budget;
}

bool BodyBudget::take(std::size_t bytes) noexcept {
  std::size_t held = m_held.load();
  do {
    if (held > m_capacity || bytes > m_capacity - held) return false;
  } while (!m_held.compare_exchange_weak(held, held + bytes));
  return true;
}

void BodyBudget::force(std::size_t bytes) noexcept { m_held.fetch_add(bytes); }

void BodyBudget::give_back(std::size_t bytes) noexcept { m_held.fetch_sub(bytes); }

std::size_t BodyBudget::available() const noexcept {
  const std::size_t held = m_held.load();
  return held > m_capacity ? 0 : m_capacity - held;
}

RequestBodyReader::RequestBodyReader(std::optional<std::uint64_t> declared_size, BodyLimits limits)
    : m_limits(limits), m_declared(declared_size) {
  if (!m_declared) return;
  if (*m_declared > m_limits.per_body) {
    m_refusal = BodyRefusal::too_large;
  } else if (*m_declared > m_limits.budget->available()) {
    m_refusal = BodyRefusal::over_budget;
  }
}

RequestBodyReader::~RequestBodyReader() { m_limits.budget->give_back(m_taken); }

std::span<char> RequestBodyReader::room() {
  if (m_refusal) return {};
  m_probing = m_filled == m_limits.per_body || m_declared == m_filled;
  if (m_probing) {
    m_room = 1;
    return {&m_probe, 1};
  }
  if (m_blocks.empty() || m_last_filled == m_blocks.back().size()) {
    if (!add_block(next_block_size())) return {};
  }
  std::string& block = m_blocks.back();
  m_room = std::min(block.size() - m_last_filled, m_limits.per_body - m_filled);
  return {block.data() + m_last_filled, m_room};
}

void RequestBodyReader::took(std::size_t count) {
  if (m_refusal || count == 0) return;
  if (!std::exchange(m_probing, false)) {
    count = std::min(count, m_room);
    m_filled += count;
    m_last_filled += count;
    return;
  }
  if (m_filled == m_limits.per_body) return refuse(BodyRefusal::too_large);
  keep_probe();
}

void RequestBodyReader::keep_probe() {
  // The declared size was short: from here on the body is read like one without.
  m_declared.reset();
  if (!add_block(next_block_size())) return;
  m_blocks.back()[0] = m_probe;
  m_filled += 1;
  m_last_filled = 1;
}

std::string RequestBodyReader::take_body() {
  if (m_blocks.size() == 1) {
    m_blocks.front().resize(m_last_filled);
    return std::move(m_blocks.front());
  }
  std::string body;
  body.reserve(m_filled);
  // Each block goes once it is copied: the body and one block are all there is at once.
  for (std::size_t i = 0; i < m_blocks.size(); ++i) {
    const std::size_t used = i + 1 == m_blocks.size() ? m_last_filled : m_blocks[i].size();
    body.append(m_blocks[i].data(), used);
    std::string().swap(m_blocks[i]);
  }
  return body;
}

std::size_t RequestBodyReader::next_block_size() const noexcept {
  const std::size_t wanted = m_declared && *m_declared > m_filled ? static_cast<std::size_t>(*m_declared) - m_filled
                                                                  : std::clamp(m_filled, kFirstBlock, kLargestBlock);
  return std::min(wanted, m_limits.per_body - m_filled);
}

bool RequestBodyReader::add_block(std::size_t size) {
  if (!m_limits.budget->take(size)) {
    refuse(BodyRefusal::over_budget);
    return false;
  }
  m_taken += size;
  m_blocks.emplace_back(size, '\0');
  m_last_filled = 0;
  return true;
}

void RequestBodyReader::refuse(BodyRefusal refusal) noexcept {
  m_refusal = refusal;
  std::vector<std::string>().swap(m_blocks);
  m_filled = 0;
  m_last_filled = 0;
  m_limits.budget->give_back(m_taken);
  m_taken = 0;
}

}  // namespace quorix::shell
