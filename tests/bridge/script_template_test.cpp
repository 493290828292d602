/*
 * Checks how values get into script text: json_parse_expression wraps JSON in a single-quoted
 * JSON.parse call, and render_template fills __TEMPLATE_name__ and __RAW_name__ placeholders from
 * a TemplateFields. The first form writes a value through JSON.parse, the second inserts text as
 * it is.
 */
#include "bridge/script_template.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix::bridge {
namespace {

TEST(JsonParseExpression, EscapesEveryBackslashAndSingleQuoteOfTheJsonText) {
  struct Case {
    nlohmann::json value;
    std::string expected;
  };
  // Two layers of escaping add up. One backslash becomes two in JSON and four in the script; a
  // line break becomes \n in JSON and then \\n, so the script string itself contains no raw line
  // break.
  const Case cases[] = {
      {"windows", R"(JSON.parse('"windows"'))"},
      {"\\", R"(JSON.parse('"\\\\"'))"},
      {"it's", R"(JSON.parse('"it\'s"'))"},
      {"a\\'b", R"(JSON.parse('"a\\\\\'b"'))"},
      {"line\nbreak", R"(JSON.parse('"line\\nbreak"'))"},
      {nlohmann::json{{"pattern", "brownfield"}}, R"(JSON.parse('{"pattern":"brownfield"}'))"},
      {"", R"(JSON.parse('""'))"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_parse_expression(c.value), c.expected) << c.value.dump();
}

TEST(JsonParseExpression, WritesTextThatIsNotUtf8WithReplacementCharacters) {
  EXPECT_EQ(json_parse_expression(std::string("a\xff")), "JSON.parse('\"a\xef\xbf\xbd\"')");
}

TEST(RenderTemplate, ReplacesEveryPlaceholderItHasAValueFor) {
  TemplateFields fields;
  fields.value("os_name", "windows").raw("fn", "function () {}").raw("empty", "");
  struct Case {
    std::string source;
    std::string expected;
  };
  // In ___RAW_fn___ the placeholder starts at the second underscore, so one underscore is left on
  // either side. An empty value still counts as a value and removes its placeholder.
  const Case cases[] = {
      {"const os = __TEMPLATE_os_name__;", R"(const os = JSON.parse('"windows"');)"},
      {"const f = __RAW_fn__;", "const f = function () {};"},
      {"__RAW_fn__ __RAW_fn__ __TEMPLATE_os_name__", R"(function () {} function () {} JSON.parse('"windows"'))"},
      {"__RAW_fn____RAW_fn__", "function () {}function () {}"},
      {"a__RAW_empty__b", "ab"},
      {"___RAW_fn___", "_function () {}_"},
      // Nothing to fill: placeholders without a value, broken ones, other double underscores.
      {"__RAW_other__ __TEMPLATE_fn__", "__RAW_other__ __TEMPLATE_fn__"},
      {"__RAW_fn", "__RAW_fn"},
      {"__RAW___ __TEMPLATE___", "__RAW___ __TEMPLATE___"},
      {"__RAW_f n__", "__RAW_f n__"},
      {"window.__QUORIX_BRIDGE__", "window.__QUORIX_BRIDGE__"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(render_template(c.source, fields), c.expected) << c.source;
}

TEST(RenderTemplate, NeverScansInsertedTextAgain) {
  TemplateFields fields;
  fields.raw("outer", "[__RAW_inner__]").raw("inner", "replaced");
  // The text inserted for "outer" looks like a placeholder but stays, while the same placeholder
  // in the source is filled.
  EXPECT_EQ(render_template("__RAW_outer__ __RAW_inner__", fields), "[__RAW_inner__] replaced");
}

TEST(RenderTemplate, TheLastValueGivenForAFieldWins) {
  TemplateFields fields;
  fields.raw("name", "first").raw("name", "second");
  EXPECT_EQ(render_template("__RAW_name__", fields), "second");
}

TEST(RenderTemplate, KeepsTheValueAndRawFormsOfOneFieldNameApart) {
  TemplateFields fields;
  fields.value("label", "main").raw("label", "\"main\"");
  // The value form arrives as a JSON.parse call, the raw form as the bare quoted text.
  EXPECT_EQ(render_template("__TEMPLATE_label__ __RAW_label__", fields), R"(JSON.parse('"main"') "main")");
}

TEST(RenderTemplate, FillsLargeTemplatesWithManyPlaceholders) {
  TemplateFields fields;
  fields.raw("x", "y");
  std::string source;
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    // The loose double underscore at the end runs into the next placeholder, giving ____RAW_x__,
    // so the renderer must skip the first pair and still find the start. With 100000 repeats,
    // rescanning the rest of the text for each one would show as a very slow test.
    source += "__RAW_x__ __";
    expected += "y __";
  }
  EXPECT_EQ(render_template(source, fields), expected);
}

}  // namespace
}  // namespace quorix::bridge
