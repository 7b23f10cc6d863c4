// What a Windows console is given of the packer's UTF-8 output: whole
// characters as UTF-16, the progress line's erase control as a request of
// its own, however the bytes were cut into writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "consoletext.h"

namespace {

using glimmora_pack::ConsoleText;
using Kind = ConsoleText::Piece::Kind;

ConsoleText::Piece Text(const std::u16string& text) { return {Kind::kText, text}; }
ConsoleText::Piece Erase() { return {Kind::kEraseToEndOfLine, {}}; }

// The pieces for `writes` written one after the other, with the rest
// finished; neighbouring texts joined, as the console shows them alike.
std::vector<ConsoleText::Piece> Show(const std::vector<std::string>& writes) {
  ConsoleText console;
  std::vector<ConsoleText::Piece> pieces;
  for (const std::string& bytes : writes) console.Put(bytes.data(), bytes.size(), pieces);
  console.Finish(pieces);
  std::vector<ConsoleText::Piece> joined;
  for (const ConsoleText::Piece& piece : pieces) {
    if (!joined.empty() && piece.kind == Kind::kText && joined.back().kind == Kind::kText) {
      joined.back().text += piece.text;
    } else {
      joined.push_back(piece);
    }
  }
  return joined;
}

std::string Describe(const std::vector<ConsoleText::Piece>& pieces) {
  std::string text;
  for (const ConsoleText::Piece& piece : pieces) {
    if (piece.kind == Kind::kEraseToEndOfLine) {
      text += "<erase>";
      continue;
    }
    for (char16_t c : piece.text) {
      text += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "<U+" + std::to_string(c) + ">";
    }
  }
  return text;
}

TEST(ConsoleText, CharactersAndTheEraseControlSurviveAnyCut) {
  const struct {
    const char* label;
    std::vector<std::string> writes;
    std::vector<ConsoleText::Piece> shown;
  } cases[] = {
      {"plain text", {"packed 3 files\n"}, {Text(u"packed 3 files\n")}},
      {"a progress line redrawn", {"\r", "[##..] 1/2", "\x1b[K"}, {Text(u"\r[##..] 1/2"), Erase()}},
      {"a two-byte character cut in two", {"caf\xC3", "\xA9 ok"}, {Text(u"caf\u00E9 ok")}},
      {"a three-byte character in three writes", {"\xE5", "\x90", "\x8D!"}, {Text(u"\u540D!")}},
      {"a character beyond the BMP becomes a surrogate pair", {"\xF0\x9F", "\x98\x80"}, {Text(u"\U0001F600")}},
      {"the erase control cut after its escape", {"line\x1b", "[K"}, {Text(u"line"), Erase()}},
      {"the erase control cut after its bracket", {"line\x1b[", "K", "next"}, {Text(u"line"), Erase(), Text(u"next")}},
      {"another escape stays text", {"a\x1b[2Jb"}, {Text(u"a\x1b[2Jb")}},
      {"an escape at the very end stays text", {"a\x1b"}, {Text(u"a\x1b")}},
      {"a byte that is not UTF-8", {"a\xFF" "b"}, {Text(u"a\uFFFDb")}},
      {"a character cut short by the end", {"a\xE5\x90"}, {Text(u"a\uFFFD")}},
  };
  for (const auto& c : cases) {
    const std::vector<ConsoleText::Piece> shown = Show(c.writes);
    EXPECT_EQ(shown, c.shown) << c.label << ": " << Describe(shown);
  }
}

// Cut at every byte, a line with the control and characters of every
// length comes out the same as written in one piece.
TEST(ConsoleText, EveryCutGivesTheSameAsOneWrite) {
  const std::string line = "\r[#.] K\xC3\xA9\xE5\x90\x8D\xF0\x9F\x98\x80 \x1b[K\n";
  const std::vector<ConsoleText::Piece> whole = Show({line});
  for (size_t cut = 1; cut < line.size(); ++cut) {
    EXPECT_EQ(Show({line.substr(0, cut), line.substr(cut)}), whole) << "cut at " << cut;
  }
}

}  // namespace
