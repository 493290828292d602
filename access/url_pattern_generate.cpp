/*
 * Turns a parsed part list back into text, in two forms. One is an anchored regular expression
 * with the list of its group names; the other is a normalized pattern string that is written so
 * that parsing it again yields the same parts. Both escape literal text, each with its own set of
 * special characters. The segment wildcard text built here is also what the pattern parser
 * compares against, so the two sides must keep using the same function.
 */
#include "access/url_pattern_parts.hpp"
#include "access/url_pattern_regexp_text.hpp"
#include "access/url_pattern_tokenizer.hpp"

#include "base/utf8.hpp"

namespace quorix::access {
namespace {

std::string_view modifier_text(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::zero_or_more: return "*";
    case PartModifier::optional: return "?";
    case PartModifier::one_or_more: return "+";
    case PartModifier::none: break;
  }
  return "";
}

// Works byte by byte. The special characters passed in are ASCII, so the bytes of a multi-byte
// UTF-8 character are copied unchanged.
std::string escape_with(std::string_view input, std::string_view specials) {
  std::string result;
  result.reserve(input.size());
  for (char c : input) {
    if (specials.find(c) != std::string_view::npos) result.push_back('\\');
    result.push_back(c);
  }
  return result;
}

// Passing false asks whether the character may continue a name, not whether it may start one.
bool starts_with_name_code_point(std::string_view text) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  return is_valid_name_code_point(utf8::decode_next(text, pos), false);
}

// The parser numbers unnamed groups from 0, so a leading digit marks a name that was generated and
// must not be written out as ":0".
bool has_numeric_name(const Part& part) { return !part.name.empty() && part.name[0] >= '0' && part.name[0] <= '9'; }

// "(?:<prefix>((?:<regexp>)(?:<suffix><prefix>(?:<regexp>))*)<suffix>)?" matches a
// repeated group with its prefix before the first and its suffix after the last item.
void append_repeated_group(std::string& result, const Part& part, std::string_view regexp) {
  const std::string prefix = escape_regexp_string(part.prefix);
  const std::string suffix = escape_regexp_string(part.suffix);
  result += "(?:" + prefix + "((?:";
  result += regexp;
  result += ")(?:" + suffix + prefix + "(?:";
  result += regexp;
  result += "))*)" + suffix + ")";
  if (part.modifier == PartModifier::zero_or_more) result += "?";
}

}  // namespace

// The delimiter is excluded so that a match stays within one segment: for "/" this gives
// "[^\/]+?".
std::string segment_wildcard_regexp(const PatternOptions& options) {
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

std::string escape_regexp_string(std::string_view input) { return escape_with(input, ".+*?^${}()[]|/\\"); }

// The set differs from the regexp one: "a.b" stays as it is in a pattern but becomes "a\.b" in a
// regexp, while ":" needs escaping only here.
std::string escape_pattern_string(std::string_view input) { return escape_with(input, "+*?:{}()\\"); }

// Each part that is not fixed text adds one capture group and one name, in the same order, so the
// name at position 0 belongs to the first group. This holds only while a part's own regexp text
// has no capture group.
RegexpAndNames generate_regexp_and_names(const std::vector<Part>& parts, const PatternOptions& options) {
  RegexpAndNames out{"^", {}};
  std::string& result = out.regexp;
  for (const Part& part : parts) {
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        result += escape_regexp_string(part.value);
      } else {
        // The non-capturing group makes the modifier cover the whole text: "{ab}?" becomes
        // "(?:ab)?", not "ab?". It also leaves the numbering of the captures alone.
        result += "(?:" + escape_regexp_string(part.value) + ")";
        result += modifier_text(part.modifier);
      }
      continue;
    }
    out.names.push_back(part.name);
    // The value is empty for both wildcard types, whose regexp is supplied here.
    std::string regexp = part.value;
    if (part.type == PartType::segment_wildcard) regexp = segment_wildcard_regexp(options);
    else if (part.type == PartType::full_wildcard) regexp = kFullWildcardRegexp;
    const bool repeated = part.modifier == PartModifier::zero_or_more || part.modifier == PartModifier::one_or_more;
    if (part.prefix.empty() && part.suffix.empty()) {
      // A repeated group needs the capture outside the repetition; with "(R)*" it would hold only
      // the last item.
      result += repeated ? "((?:" + regexp + ")" + std::string(modifier_text(part.modifier)) + ")"
                         : "(" + regexp + ")" + std::string(modifier_text(part.modifier));
    } else if (!repeated) {
      // The prefix sits inside the optional group, so "/:id?" drops the slash together with the
      // value.
      result += "(?:" + escape_regexp_string(part.prefix) + "(" + regexp + ")" + escape_regexp_string(part.suffix) + ")";
      result += modifier_text(part.modifier);
    } else {
      append_repeated_group(result, part, regexp);
    }
  }
  result += "$";
  return out;
}

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
  std::string result;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const Part& part = parts[index];
    const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
    const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        result += escape_pattern_string(part.value);
      } else {
        result += '{';
        result += escape_pattern_string(part.value);
        result += '}';
        result += modifier_text(part.modifier);
      }
      continue;
    }
    const bool custom_name = !has_numeric_name(part);
    // Braces are needed for a suffix, or for a prefix the parser would not attach by itself. With
    // "/" as the option, "/:id" needs none.
    bool needs_grouping = !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == PartModifier::none && next && next->prefix.empty() && next->suffix.empty()) {
      // Keep a following name character or numbered group from reading as part of the name.
      needs_grouping = next->type == PartType::fixed_text ? starts_with_name_code_point(next->value) : has_numeric_name(*next);
    }
    // This part has no prefix although the text before it ends in the prefix character. Written as
    // "/:id" the slash would be taken as its prefix on reparsing, so it becomes "/{:id}".
    if (!needs_grouping && part.prefix.empty() && previous && previous->type == PartType::fixed_text &&
        !previous->value.empty() && !options.prefix.empty() && previous->value.back() == options.prefix.front()) {
      needs_grouping = true;
    }
    if (needs_grouping) result += "{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) {
      result += ':';
      result += part.name;
    }
    // Appended piece by piece: GCC 12's optimiser misreads "(" + text as an overlapping copy.
    const auto append_group = [&result](std::string_view regexp) {
      result += '(';
      result += regexp;
      result += ')';
    };
    if (part.type == PartType::regexp) {
      append_group(part.value);
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      append_group(segment_wildcard_regexp(options));
    } else if (part.type == PartType::full_wildcard) {
      // A bare "*" right after a group without a modifier would be read as that group's modifier,
      // so "(a)" followed by a wildcard is written "(a)(.*)".
      if (!custom_name && (!previous || previous->type == PartType::fixed_text || previous->modifier != PartModifier::none ||
                           needs_grouping || !part.prefix.empty())) {
        result += "*";
      } else {
        append_group(kFullWildcardRegexp);
      }
    }
    // The backslash ends the name: name "id" with suffix "x" gives "{:id\x}" instead of "{:idx}".
    if (part.type == PartType::segment_wildcard && custom_name && starts_with_name_code_point(part.suffix)) {
      result += "\\";
    }
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += "}";
    result += modifier_text(part.modifier);
  }
  return result;
}

}  // namespace quorix::access
