#include "access/label_pattern.hpp"

#include <vector>

namespace quorix::access {
namespace {

/// One element of a compiled pattern: a literal, "?", "*" or a bracket list.
struct Element {
  enum class Kind { literal, any_one, any_run, set } kind;
  std::string_view text;  // the literal character, or the list of a set
  bool negated = false;
};

std::vector<Element> compile(std::string_view pattern) {
  std::vector<Element> elements;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '?') {
      elements.push_back({Element::Kind::any_one, {}});
    } else if (c == '*') {
      // Runs of "*" behave as one; keeping one keeps the matcher's table small.
      if (elements.empty() || elements.back().kind != Element::Kind::any_run) {
        elements.push_back({Element::Kind::any_run, {}});
      }
    } else if (c == '[') {
      std::size_t start = i + 1;
      const bool negated = start < pattern.size() && pattern[start] == '!';
      if (negated) ++start;
      // A "]" right after "[" or "[!" is a listed character, not the end.
      const auto close = pattern.find(']', start < pattern.size() ? start + 1 : start);
      if (close == std::string_view::npos) {
        elements.push_back({Element::Kind::literal, pattern.substr(i, 1)});
      } else {
        elements.push_back({Element::Kind::set, pattern.substr(start, close - start), negated});
        i = close;
      }
    } else {
      elements.push_back({Element::Kind::literal, pattern.substr(i, 1)});
    }
  }
  return elements;
}

bool element_matches(const Element& element, char c) noexcept {
  switch (element.kind) {
    case Element::Kind::literal:
      return element.text.front() == c;
    case Element::Kind::any_one:
      return true;
    case Element::Kind::set:
      return (element.text.find(c) != std::string_view::npos) != element.negated;
    case Element::Kind::any_run:
      break;
  }
  return false;
}

}  // namespace

bool label_matches(std::string_view pattern, std::string_view label) noexcept {
  const auto elements = compile(pattern);
  // reachable[j]: the elements read so far can match exactly the first j characters.
  // One pass per element keeps the cost at elements x label, whatever the pattern.
  std::vector<char> reachable(label.size() + 1, 0);
  reachable[0] = 1;
  for (const auto& element : elements) {
    if (element.kind == Element::Kind::any_run) {
      for (std::size_t j = 1; j <= label.size(); ++j) reachable[j] = reachable[j] || reachable[j - 1];
      continue;
    }
    for (std::size_t j = label.size(); j > 0; --j) {
      reachable[j] = reachable[j - 1] && element_matches(element, label[j - 1]);
    }
    reachable[0] = 0;
  }
  return reachable[label.size()] != 0;
}

}  // namespace quorix::access
