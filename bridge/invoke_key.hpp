#pragma once

#include <string>
#include <string_view>

namespace quorix::bridge {

/// Makes the run's invoke key: 16 bytes from the OS's cryptographic source as 20 Z85
/// characters. Made once, when the application builder is created; only the injected
/// bridge script learns it.
std::string make_invoke_key();

/// Compares a key sent by a page with the run's key in time that does not depend on
/// where they first differ, so a page cannot guess the key a character at a time.
bool invoke_key_matches(std::string_view expected, std::string_view given) noexcept;

}  // namespace quorix::bridge
