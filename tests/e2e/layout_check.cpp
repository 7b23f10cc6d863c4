// layout_check: shows every dialog of the setup program in every language
// at this screen's resolution, in one process, and checks each against the
// layout rules (layout_rules.h). It links the program's own wizard code and
// takes the resources the build made for the program: the language
// libraries and skin descriptions, and the skin pictures.
//
//   layout_check --skin DIR --languages DIR [--only KEY,KEY...] [--shots DIR]
//
//   --skin       a folder holding the skin pictures and skin_<Key>.ini of
//                every language (UTF-16, as the program carries them)
//   --languages  the folder of the language libraries lang_<Key>.dll
//   --only       these languages (extract-list names) only
//   --shots      also a picture of every dialog, DIR\<Key>\<dialog>.png
//
// Prints one line per fault, "fault: DIALOG LANGUAGE DPIdpi CONTROL: WHAT",
// then a summary; exit code 0 without faults, 1 with any, 2 for a command
// line it cannot use.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/gdi.h"
#include "framework/gdiplus_session.h"
#include "framework/handles.h"
#include "framework/resources.h"
#include "setup/glimmorainstall.h"
#include "setup/languagetable.h"
#include "skin/skinmanager.h"
#include "tests/e2e/layout_scenes.h"
#include "tests/support/screenshot_win32.h"

namespace {

struct Options {
  std::wstring skin, languages, shots;
  std::vector<std::wstring> only;
};

std::string Utf8(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 1), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring FileName(const std::string& scene) {
  std::wstring name;
  for (char c : scene) name += (isalnum(static_cast<unsigned char>(c)) ? static_cast<wchar_t>(c) : L'-');
  while (!name.empty() && name.back() == L'-') name.pop_back();
  return name;
}

bool ParseOptions(int argc, wchar_t** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring flag = argv[i];
    if (i + 1 >= argc) return false;
    const std::wstring value = argv[++i];
    if (flag == L"--skin") {
      options->skin = value;
    } else if (flag == L"--languages") {
      options->languages = value;
    } else if (flag == L"--shots") {
      options->shots = value;
    } else if (flag == L"--only") {
      for (size_t start = 0; start <= value.size();) {
        const size_t comma = value.find(L',', start);
        const size_t end = comma == std::wstring::npos ? value.size() : comma;
        if (end > start) options->only.push_back(value.substr(start, end - start));
        start = end + 1;
      }
    } else {
      return false;
    }
  }
  return !options->skin.empty() && !options->languages.empty();
}

bool Wanted(const Options& options, const std::wstring& key) {
  if (options.only.empty()) return true;
  for (const std::wstring& one : options.only) {
    if (one == key) return true;
  }
  return false;
}

// The shared page fonts are made by their first user in each language, as
// in a run of the program, which has one language.
void ForgetPageFonts() {
  PageFonts& fonts = GetSetupApp()->fonts_;
  fonts.text.Reset();
  fonts.caption.Reset();
  fonts.note.Reset();
}

// A licence as the build stores it (UTF-16LE with a byte-order mark, CR LF,
// a final line feed), as the licence page shows it.
std::wstring ReadLicence(const std::wstring& path) {
  std::wstring text;
  const fw::ScopedFile file(
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.IsValid()) return text;
  const DWORD size = ::GetFileSize(file.Get(), nullptr);
  if (size != INVALID_FILE_SIZE && size >= 2 && size < (1u << 20)) {
    text.resize(size / 2);
    DWORD read = 0;
    if (!::ReadFile(file.Get(), &text[0], size & ~1u, &read, nullptr)) read = 0;
    text.resize(read / 2);
  }
  if (!text.empty() && text.front() == 0xFEFF) text.erase(0, 1);
  if (!text.empty()) text.pop_back();
  return text;
}

class Run {
 public:
  Run(const Options& options, int dpi) : options_(options), dpi_(dpi) {}

  // False when the language's resources cannot be used.
  bool CheckLanguage(const LanguageRow& row) {
    const std::wstring key = Wide(row.list_name);
    const std::wstring library = options_.languages + L"\\lang_" + key + L".dll";
    const fw::ScopedModule module(
        ::LoadLibraryExW(library.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module.IsValid()) {
      Report("-", key, "-", "the language library " + Utf8(library) + " does not load");
      return false;
    }
    fw::SetResourceHandle(module.Get());
    CSkinManager::SetSkinFile(options_.skin + L"\\skin_" + key + L".ini");
    g_language_index = row.row;
    GetSetupApp()->language_copy_ = row.row;
    ForgetPageFonts();
    ++languages_;
    ShowEveryDialog([&](const Scene& scene) { CheckScene(scene, key); },
                    ReadLicence(options_.skin + L"\\licence_" + key + L".txt"), !options_.shots.empty());
    fw::SetResourceHandle(nullptr);
    return true;
  }

  int Summary() const {
    printf("layout: %d faults in %zu dialogs of %d languages at %d dpi\n", faults_, dialogs_.size(), languages_, dpi_);
    return faults_ == 0 ? 0 : 1;
  }

 private:
  void CheckScene(const Scene& scene, const std::wstring& key) {
    bool known = false;
    for (const std::string& name : dialogs_) known = known || name == scene.name;
    if (!known) dialogs_.push_back(scene.name);
    if (!scene.top) {
      Report(scene.name, key, "-", "the dialog did not appear");
      return;
    }
    for (const LayoutFault& fault : CheckLayout(scene.top, scene.names)) Report(scene.name, key, fault.control, fault.what);
    if (!options_.shots.empty()) {
      const std::wstring folder = options_.shots + L"\\" + key;
      ::CreateDirectoryW(options_.shots.c_str(), nullptr);
      ::CreateDirectoryW(folder.c_str(), nullptr);
      testing_support::SavePicture(testing_support::CaptureWindow(scene.top),
                                   folder + L"\\" + FileName(scene.name) + L".png");
    }
  }

  void Report(const std::string& dialog, const std::wstring& key, const std::string& control, const std::string& what) {
    ++faults_;
    printf("fault: %s %s %ddpi %s: %s\n", dialog.c_str(), Utf8(key).c_str(), dpi_, control.c_str(), what.c_str());
    fflush(stdout);
  }

  const Options& options_;
  int dpi_;
  int faults_ = 0;
  int languages_ = 0;
  std::vector<std::string> dialogs_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    fprintf(stderr, "usage: layout_check --skin DIR --languages DIR [--only KEY,KEY...] [--shots DIR]\n");
    return 2;
  }
  ::CoInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  fw::StartGdiplus();
  // The step panels take their ball pictures from the program's run folder.
  GetSetupApp()->temp_folder_ = std::u16string(options.skin.begin(), options.skin.end()) + u"\\";

  const int dpi = ::GetDeviceCaps(fw::ScopedWindowDC(nullptr).Get(), LOGPIXELSX);
  Run run(options, dpi);
  for (const LanguageRow& row : LanguageTable()) {
    if (Wanted(options, Wide(row.list_name))) run.CheckLanguage(row);
  }
  // The application object removes its run folder when it goes; this one
  // belongs to the caller.
  GetSetupApp()->temp_folder_.clear();
  return run.Summary();
}
