#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quorix {

/// The failure half of an Expected: a message meant for a person or for the page.
struct Failure {
  std::string message;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

/// The result of an operation that can fail for outside reasons: a value or a Failure.
/// A small stand-in for std::expected, which C++20 lacks.
template <class T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : m_state(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Expected(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}  // NOLINT(google-explicit-constructor)

  bool has_value() const noexcept { return m_state.index() == 0; }
  explicit operator bool() const noexcept { return has_value(); }

  T& value() & { return std::get<0>(m_state); }
  const T& value() const& { return std::get<0>(m_state); }
  T&& value() && { return std::get<0>(std::move(m_state)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<1>(m_state).message; }

 private:
  std::variant<T, Failure> m_state;
};

/// Expected<void>: success carries nothing.
template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  Expected(Failure failure) : m_failure(std::move(failure.message)), m_failed(true) {}  // NOLINT(google-explicit-constructor)

  bool has_value() const noexcept { return !m_failed; }
  explicit operator bool() const noexcept { return has_value(); }
  const std::string& error() const { return m_failure; }

 private:
  std::string m_failure;
  bool m_failed = false;
};

}  // namespace quorix
