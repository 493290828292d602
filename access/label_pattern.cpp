#include "access/label_pattern.hpp"

#include "base/utf8.hpp"

#include <algorithm>
#include <vector>

namespace quorix::access {
namespace {

/// The characters of `text`, each as the bytes that encode it: a well-formed UTF-8
/// sequence is one character, and so is each ill-formed piece the decoder steps over.
/// Characters are compared by their bytes, so text that is not UTF-8 still matches
/// exactly itself.
std::vector<std::string_view> characters_of(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    utf8::decode_next(text, pos);
    characters.push_back(text.substr(start, pos - start));
  }
  return characters;
}

/// One element of a compiled pattern: a literal, "?", "*" or a bracket list.
struct Element {
  enum class Kind { literal, any_one, any_run, set } kind;
  std::vector<std::string_view> characters;  // the literal character, or the list of a set
  bool negated = false;
};

std::vector<Element> compile(std::string_view pattern) {
  const auto characters = characters_of(pattern);
  std::vector<Element> elements;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const std::string_view c = characters[i];
    if (c == "?") {
      elements.push_back({Element::Kind::any_one, {}});
    } else if (c == "*") {
      // Runs of "*" behave as one; keeping one keeps the matcher's table small.
      if (elements.empty() || elements.back().kind != Element::Kind::any_run) {
        elements.push_back({Element::Kind::any_run, {}});
      }
    } else if (c == "[") {
      std::size_t start = i + 1;
      const bool negated = start < characters.size() && characters[start] == "!";
      if (negated) ++start;
      // A "]" right after "[" or "[!" is a listed character, not the end.
      const auto first_close = characters.begin() + static_cast<std::ptrdiff_t>(std::min(start + 1, characters.size()));
      const auto close = std::find(first_close, characters.end(), "]");
      if (close == characters.end()) {
        elements.push_back({Element::Kind::literal, {c}});
      } else {
        elements.push_back({Element::Kind::set, {characters.begin() + static_cast<std::ptrdiff_t>(start), close}, negated});
        i = static_cast<std::size_t>(close - characters.begin());
      }
    } else {
      elements.push_back({Element::Kind::literal, {c}});
    }
  }
  return elements;
}

bool element_matches(const Element& element, std::string_view c) noexcept {
  switch (element.kind) {
    case Element::Kind::literal:
      return element.characters.front() == c;
    case Element::Kind::any_one:
      return true;
    case Element::Kind::set:
      return (std::find(element.characters.begin(), element.characters.end(), c) != element.characters.end()) !=
             element.negated;
    case Element::Kind::any_run:
      break;
  }
  return false;
}

}  // namespace

bool label_matches(std::string_view pattern, std::string_view label) {
  const auto elements = compile(pattern);
  const auto characters = characters_of(label);
  // reachable[j]: the elements read so far can match exactly the first j characters.
  // One pass per element keeps the cost at elements x label, whatever the pattern.
  std::vector<char> reachable(characters.size() + 1, 0);
  reachable[0] = 1;
  for (const auto& element : elements) {
    if (element.kind == Element::Kind::any_run) {
      for (std::size_t j = 1; j <= characters.size(); ++j) reachable[j] = reachable[j] || reachable[j - 1];
      continue;
    }
    for (std::size_t j = characters.size(); j > 0; --j) {
      reachable[j] = reachable[j - 1] && element_matches(element, characters[j - 1]);
    }
    reachable[0] = 0;
  }
  return reachable[characters.size()] != 0;
}

}  // namespace quorix::access
