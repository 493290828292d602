#include "shell/downloads/file_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix::shell::downloads {
namespace {

TEST(SafeFileName, KeepsOneHarmlessNameInTheFolder) {
  struct Case {
    std::string suggested;
    std::string expected;
  };
  const Case cases[] = {
      {"informe.csv", "informe.csv"},
      {"Factura nº 7 – año.pdf", "Factura nº 7 – año.pdf"},
      // No folder in the name, whichever separator the page uses.
      {"../../.bashrc", "_.._.bashrc"},
      {"/etc/passwd", "_etc_passwd"},
      {"C:\\Users\\x\\informe.csv", "C:_Users_x_informe.csv"},
      // Neither "." nor "..", and no hidden file.
      {"..", "download"},
      {".", "download"},
      {".bashrc", "bashrc"},
      {"informe.csv.", "informe.csv"},
      {"  informe.csv  ", "informe.csv"},
      // Not empty.
      {"", "download"},
      {" . . ", "download"},
      // Control characters, ill-formed UTF-8 and characters that turn text around.
      {"in\nforme\t.csv", "in_forme_.csv"},
      {std::string("a\0b.csv", 7), "a_b.csv"},
      {"a\x7f\xc2\x85z.csv", "a__z.csv"},
      {"in\xff\xfe.csv", "in__.csv"},
      {"informe\u202Efdp.exe", "informe_fdp.exe"},
      {"x\u2066y\u200F.txt", "x_y_.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_file_name(c.suggested), c.expected) << c.suggested;
}

TEST(SafeFileName, ALongNameIsCutOnACharacterBoundaryKeepingAShortExtension) {
  struct Case {
    std::string suggested;
    std::string expected_end;
  };
  const Case cases[] = {
      {std::string(300, 'a') + ".csv", "a.csv"},
      // Two-byte characters: the cut never splits one.
      {std::string(150, 'x') + std::string(100, '\xc3') + ".pdf", ".pdf"},
      {std::string(150, 'n') + [] {
         std::string s;
         for (int i = 0; i < 60; ++i) s += "ñ";
         return s;
       }() + ".pdf",
       "ñ.pdf"},
      // An extension too long to keep is cut with the rest.
      {"a." + std::string(300, 'e'), "eee"},
      // A cut that ends the stem at a dot or space drops it.
      {std::string(198, 'a') + "  " + std::string(40, 'b'), "a"},
  };
  for (const auto& c : cases) {
    const auto name = safe_file_name(c.suggested);
    EXPECT_LE(name.size(), kMaxFileNameBytes) << c.suggested;
    EXPECT_TRUE(name.ends_with(c.expected_end)) << name;
    EXPECT_EQ(safe_file_name(name), name) << "a safe name stays as it is";
  }
}

TEST(NumberedFileName, PutsTheNumberBeforeTheExtension) {
  struct Case {
    std::string name;
    unsigned number;
    std::string expected;
  };
  const Case cases[] = {
      {"informe.csv", 0, "informe.csv"},
      {"informe.csv", 1, "informe (1).csv"},
      {"informe.csv", 12, "informe (12).csv"},
      {"archivo.tar.gz", 2, "archivo.tar (2).gz"},
      {"LEEME", 1, "LEEME (1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_file_name(c.name, c.number), c.expected);
}

}  // namespace
}  // namespace quorix::shell::downloads
