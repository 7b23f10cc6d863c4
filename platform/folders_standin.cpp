// Well-known folders of the stand-in machine, laid out as on a current
// Windows installation for the user "user". One table for both stand-in
// backends (POSIX, and the Windows packer's), so that a package unpacks to
// the same places wherever the packer runs.
#include "platform/file.h"
#include "platform/standin_internal.h"

namespace platform {
namespace {

struct SpecialFolder {
  int csidl;
  const char16_t* path;
};

// Control panel (0x03) is a virtual folder without a path, so it is absent
// like every id not listed.
constexpr SpecialFolder kSpecialFolders[] = {
    {0x05, u"C:\\users\\user\\Documents"},
    {0x06, u"C:\\users\\user\\Favorites"},
    {0x07, u"C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {0x09, u"C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\SendTo"},
    {0x0B, u"C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
    {0x10, u"C:\\users\\user\\Desktop"},
    {0x14, u"C:\\windows\\Fonts"},
    {0x15, u"C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Templates"},
    {0x16, u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu"},
    {0x17, u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
    {0x18, u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {0x19, u"C:\\users\\Public\\Desktop"},
    {0x1A, u"C:\\users\\user\\AppData\\Roaming"},
    {0x1C, u"C:\\users\\user\\AppData\\Local"},
    {0x1F, u"C:\\users\\Public\\Favorites"},
    {0x21, u"C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Cookies"},
    {0x22, u"C:\\users\\user\\AppData\\Local\\Microsoft\\Windows\\History"},
    {0x23, u"C:\\ProgramData"},
    {0x24, u"C:\\windows"},
    {0x25, u"C:\\windows\\system32"},
    {0x26, u"C:\\Program Files"},
    {0x27, u"C:\\users\\user\\Pictures"},
    {0x2B, u"C:\\Program Files\\Common Files"},
    {0x2D, u"C:\\ProgramData\\Microsoft\\Windows\\Templates"},
    {0x2E, u"C:\\users\\Public\\Documents"},
    {0x36, u"C:\\users\\Public\\Pictures"},
};

constexpr char16_t kTempFolder[] = u"C:\\users\\user\\Temp\\";

}  // namespace

std::u16string TempFolder() {
  standin::MakeDriveFolders(kTempFolder);
  return kTempFolder;
}

std::u16string SpecialFolderPath(int csidl) {
  for (const auto& folder : kSpecialFolders) {
    if (folder.csidl == csidl) {
      // These folders exist on every Windows machine, so callers may create
      // their own folders inside them right away; the stand-in makes them
      // on first use.
      standin::MakeDriveFolders(folder.path);
      return folder.path;
    }
  }
  return {};
}

}  // namespace platform
