#include "shell/offline/texts.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quorix::shell::offline {
namespace {

TEST(PageLanguage, TheFirstPreferredLanguageWithTextsWinsAndSpanishIsTheFallback) {
  struct Case {
    std::vector<std::string> preferred;
    Language expected;
  };
  const Case cases[] = {
      // As GLib lists them for LANG=es_ES.UTF-8 and LANGUAGE=en_GB:en.
      {{"es_ES.UTF-8", "es_ES", "es.UTF-8", "es", "C"}, Language::spanish},
      {{"en_GB", "en", "C"}, Language::english},
      // As Windows names the user's UI language.
      {{"en-US"}, Language::english},
      {{"es-419"}, Language::spanish},
      {{"EN@euro"}, Language::english},
      // Languages without texts are passed over, in order.
      {{"fr_FR.UTF-8", "fr", "en", "es"}, Language::english},
      {{"de_DE", "es_MX"}, Language::spanish},
      // "C" alone, an unknown language, or nothing at all: the product's market.
      {{"C"}, Language::spanish},
      {{"POSIX"}, Language::spanish},
      {{"ca_ES.UTF-8", "ca"}, Language::spanish},
      {{"eng"}, Language::spanish},
      {{}, Language::spanish},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_language(c.preferred), c.expected) << (c.preferred.empty() ? "(none)" : c.preferred.front());
  }
}

TEST(PageTexts, EveryLanguageHasEveryTextAndOneSentencePerReason) {
  for (const auto language : {Language::spanish, Language::english}) {
    const auto& texts = page_texts(language);
    SCOPED_TRACE(std::string(texts.tag));
    for (const auto text : {texts.tag, texts.address, texts.try_again}) EXPECT_FALSE(text.empty());
    const std::set<std::string_view> sentences{texts.sentence(Unreachable::offline),
                                               texts.sentence(Unreachable::server_not_answering),
                                               texts.sentence(Unreachable::secure_connection_failed)};
    EXPECT_EQ(sentences.size(), 3u) << "each reason is worded differently";
    for (const auto sentence : sentences) EXPECT_TRUE(sentence.ends_with('.')) << sentence;
    const auto seconds = texts.retries_by_itself.find("{seconds}");
    ASSERT_NE(seconds, std::string_view::npos);
    EXPECT_EQ(texts.retries_by_itself.find("{seconds}", seconds + 1), std::string_view::npos);
  }
  EXPECT_EQ(page_texts(Language::english).try_again, "Try again");
  EXPECT_EQ(page_texts(Language::spanish).tag, "es");
}

}  // namespace
}  // namespace quorix::shell::offline
