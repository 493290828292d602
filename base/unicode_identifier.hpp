#pragma once

namespace quorix::unicode {

/// ECMAScript's IdentifierStart and IdentifierPart code points: ID_Start plus "$" and
/// "_", and ID_Continue plus "$", ZWNJ and ZWJ. Thread-safe (pure functions).
bool is_identifier_start(char32_t c) noexcept;
bool is_identifier_part(char32_t c) noexcept;

}  // namespace quorix::unicode
