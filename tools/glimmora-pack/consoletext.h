// What a Windows console is given of the tool's output. The tool writes
// UTF-8; a console shows UTF-16 text written to it as such (WriteConsoleW),
// whatever its code page. The one control the tool writes itself, "erase
// to the end of the line" (ESC [ K) after its progress line, is a request
// of its own here: older consoles print it as it is. A character or the
// control cut between two writes waits for its rest.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace glimmora_pack {

class ConsoleText {
 public:
  struct Piece {
    enum class Kind { kText, kEraseToEndOfLine } kind;
    std::u16string text;  // kText only

    bool operator==(const Piece& other) const { return kind == other.kind && text == other.text; }
  };

  // Appends to `out` what the bytes complete.
  void Put(const char* data, size_t size, std::vector<Piece>& out);
  // The bytes still waiting, as text: a character cut short is U+FFFD.
  void Finish(std::vector<Piece>& out);

 private:
  void Decode(std::vector<Piece>& out);
  static void AddText(std::u16string text, std::vector<Piece>& out);

  std::string pending_;
};

}  // namespace glimmora_pack
