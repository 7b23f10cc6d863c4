// glimmora-pack on Windows: the same tool as on Linux (main.cpp), given its
// arguments as the system holds them, in UTF-16, so that any path can be
// named whatever the code page, and writing UTF-8 (see winconsole.h).
#include <windows.h>
#include <shellapi.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "packcommands.h"
#include "packconsole.h"
#include "winconsole.h"

namespace {

struct LocalFreer {
  void operator()(wchar_t** block) const { ::LocalFree(block); }
};

std::string Utf8(const wchar_t* text) {
  const int length = static_cast<int>(wcslen(text));
  if (length == 0) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], size, nullptr, nullptr);
  return out;
}

// Without the program's own name, as RunPackTool takes them.
std::vector<std::string> Arguments() {
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFreer> words(::CommandLineToArgvW(::GetCommandLineW(), &count));
  std::vector<std::string> args;
  for (int i = 1; words && i < count; ++i) args.push_back(Utf8(words.get()[i]));
  return args;
}

}  // namespace

int main() {
  const HANDLE error_handle = ::GetStdHandle(STD_ERROR_HANDLE);
  glimmora_pack::HandleStream out(::GetStdHandle(STD_OUTPUT_HANDLE), true);
  glimmora_pack::HandleStream err(error_handle, false);
  glimmora_pack::Console console{out, err, glimmora_pack::IsConsole(error_handle)};
  try {
    return glimmora_pack::RunPackTool(Arguments(), console);
  } catch (const std::exception& e) {
    // Nothing should get here; if something does, it is a message, not a crash.
    err << "\nglimmora-pack: internal error: " << glimmora_pack::Printable(e.what()) << "\n";
    return 1;
  }
}
