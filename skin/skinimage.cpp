/*
 * Loads skin pictures into memory-backed GDI+ images, measures them, draws them stretched, and
 * picks caption fonts. LoadImageFile is the one loader; CachedImage and ImageFileSize build on it.
 * The draw helpers skip any image whose width or height reads 0, so a failed load draws nothing.
 * For fonts, ReadParentFont supplies a face and pixel size. MakeFontFamily then tries that face,
 * GDI's substitute for it and finally a generic sans-serif family; its text overload also tries
 * FontLink faces, each checked by FaceHasGlyphs.
 */
#include "skin/skinimage.h"

#include <cwctype>
#include <vector>

#include "framework/gdi.h"
#include "framework/handles.h"
#include "skin/core/scale.h"

namespace skin {

ImagePtr LoadImageFile(const std::wstring& path) {
  if (path.empty()) return nullptr;
  // Read whole into memory: an image made from a file keeps the file open
  // for as long as it lives, and the setup program removes its pictures
  // when it ends.
  fw::ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  // Files that cannot be opened, are empty, or exceed 64 << 20 = 67,108,864 bytes fall back to
  // GDI+ loading by path. The cap also keeps the DWORD cast in ReadFile below from truncating.
  if (!file.IsValid() || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 || size.QuadPart > (64 << 20)) {
    return ImagePtr(new Gdiplus::Image(path.c_str(), FALSE));  // fails the same way the picture is missing
  }
  // CreateStreamOnHGlobal takes a moveable block; it is locked only for the read and unlocked
  // before the stream wraps it.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size.QuadPart));
  if (block == nullptr) return nullptr;
  DWORD read = 0;
  void* bytes = ::GlobalLock(block);
  const bool complete = bytes && ::ReadFile(file.Get(), bytes, static_cast<DWORD>(size.QuadPart), &read, nullptr) &&
                        read == static_cast<DWORD>(size.QuadPart);
  if (bytes) ::GlobalUnlock(block);
  fw::ComPtr<IStream> stream;
  // With TRUE the stream frees the block when released, so GlobalFree runs only on paths where no
  // stream took ownership.
  if (!complete || FAILED(::CreateStreamOnHGlobal(block, TRUE, stream.Receive()))) {
    ::GlobalFree(block);
    return nullptr;
  }
  // The image holds the stream (and so the memory) as long as it needs it.
  return ImagePtr(new Gdiplus::Image(stream.Get(), FALSE));
}

Gdiplus::Image* CachedImage(ImagePtr& slot, const std::wstring& path) {
  // A slot that already holds an image is never reloaded, even one that failed and reads 0 wide;
  // an empty path leaves the slot null.
  if (!slot && !path.empty()) slot = LoadImageFile(path);
  return slot.get();
}

// A failed load reports its status and no size; both read as 0 here.
int ImageWidth(Gdiplus::Image* image) {
  return image && image->GetLastStatus() == Gdiplus::Ok ? static_cast<int>(image->GetWidth()) : 0;
}

int ImageHeight(Gdiplus::Image* image) {
  return image && image->GetLastStatus() == Gdiplus::Ok ? static_cast<int>(image->GetHeight()) : 0;
}

SIZE ImageFileSize(const std::wstring& path) {
  ImagePtr image = LoadImageFile(path);
  return {ImageWidth(image.get()), ImageHeight(image.get())};
}

void DrawStretched(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const Gdiplus::RectF& target,
                   const Gdiplus::RectF& source) {
  // ImageWidth also reads 0 for a null image, so this one test covers null, failed and empty
  // pictures.
  if (!ImageWidth(image) || !ImageHeight(image)) return;
  graphics.DrawImage(image, target, source.X, source.Y, source.Width, source.Height, Gdiplus::UnitPixel);
}

void DrawWhole(Gdiplus::Graphics& graphics, Gdiplus::Image* image, const Gdiplus::RectF& target) {
  DrawStretched(graphics, image, target,
                Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(ImageWidth(image)),
                               static_cast<Gdiplus::REAL>(ImageHeight(image))));
}

void DrawBackgroundSlice(Gdiplus::Graphics& graphics, Gdiplus::Image* background, HDC dc, const RECT& position) {
  const int dpi_x = ::GetDeviceCaps(dc, LOGPIXELSX);
  const int dpi_y = ::GetDeviceCaps(dc, LOGPIXELSY);
  const auto width = static_cast<Gdiplus::REAL>(position.right - position.left);
  const auto height = static_cast<Gdiplus::REAL>(position.bottom - position.top);
  // The target always starts at the origin, so `graphics` is expected to cover the control itself,
  // sized like `position`; only the source is moved and scaled by each axis's DPI.
  const Gdiplus::RectF source(static_cast<Gdiplus::REAL>(ToDesign(position.left, dpi_x)),
                              static_cast<Gdiplus::REAL>(ToDesign(position.top, dpi_y)),
                              static_cast<Gdiplus::REAL>(ToDesign(width, dpi_x)),
                              static_cast<Gdiplus::REAL>(ToDesign(height, dpi_y)));
  DrawStretched(graphics, background, Gdiplus::RectF(0, 0, width, height), source);
}

void ReadParentFont(HWND control, std::wstring* face, int* size) {
  HWND parent = control ? ::GetParent(control) : nullptr;
  auto font = reinterpret_cast<HFONT>(parent ? ::SendMessageW(parent, WM_GETFONT, 0, 0) : 0);
  // A parent without a font of its own draws with the system's.
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTW logfont{};
  // On failure `face` and `size` keep whatever the caller put in them.
  if (!font || !::GetObjectW(font, sizeof(logfont), &logfont)) return;
  *face = logfont.lfFaceName;
  // Negative heights are character heights in pixels, the way dialog fonts
  // come; a positive cell height is taken as it is.
  *size = logfont.lfHeight < 0 ? -logfont.lfHeight : logfont.lfHeight;
}

std::unique_ptr<Gdiplus::FontFamily> MakeFontFamily(const std::wstring& face, HDC dc) {
  auto family = std::make_unique<Gdiplus::FontFamily>(face.c_str());
  if (family->IsAvailable()) return family;
  // The face GDI substitutes for the missing one, as a dialog would show it.
  LOGFONTW wanted{};
  // The height only makes the font creatable; just the face name GDI picks is read back below.
  wanted.lfHeight = -12;
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face.c_str(), LF_FACESIZE);
  fw::ScopedFont font(::CreateFontIndirectW(&wanted));
  if (dc && font.IsValid()) {
    fw::ScopedSelect select(dc, font.Get());
    wchar_t chosen[LF_FACESIZE] = {};
    if (::GetTextFaceW(dc, LF_FACESIZE, chosen) > 0) {
      family = std::make_unique<Gdiplus::FontFamily>(chosen);
      if (family->IsAvailable()) return family;
    }
  }
  // GenericSansSerif returns a static family owned by GDI+, so a clone is handed out to keep the
  // unique_ptr's delete valid.
  return std::unique_ptr<Gdiplus::FontFamily>(Gdiplus::FontFamily::GenericSansSerif()->Clone());
}

bool FaceHasGlyphs(HDC dc, const wchar_t* face, const std::wstring& text) {
  LOGFONTW wanted{};
  wanted.lfHeight = -12;
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  fw::ScopedFont font(::CreateFontIndirectW(&wanted));
  if (!font.IsValid()) return false;
  fw::ScopedSelect select(dc, font.Get());
  std::vector<WORD> glyphs(text.size());
  if (::GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
    return false;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    // GGI_MARK_NONEXISTING_GLYPHS marks a missing glyph as 0xFFFF. Blanks and characters below
    // 0x20 are ignored, so text like "\tA" passes when only the tab lacks a glyph.
    if (glyphs[i] == 0xFFFF && !iswspace(text[i]) && text[i] >= 0x20) return false;
  }
  return true;
}

namespace {

// The faces linked to `face`, in their order: "FILE,FACE[,...]" entries.
std::vector<std::wstring> LinkedFaces(const std::wstring& face) {
  std::vector<std::wstring> faces;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return faces;
  }
  DWORD type = 0, size = 0;
  std::vector<wchar_t> data;
  if (::RegQueryValueExW(key, face.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_MULTI_SZ &&
      size > 0 && size < 65536) {
    // `size` is in bytes; the two extra zeroed characters guarantee a terminating empty string
    // even if the stored data lacks one, which ends the loop below.
    data.resize(size / sizeof(wchar_t) + 2, L'\0');
    if (::RegQueryValueExW(key, face.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS) {
      data.clear();
    }
  }
  ::RegCloseKey(key);
  // Entries are consecutive null-terminated strings; the loop stops at the first empty one.
  for (size_t at = 0; at < data.size() && data[at];) {
    const std::wstring entry(&data[at]);
    at += entry.size() + 1;
    const size_t comma = entry.find(L',');
    if (comma == std::wstring::npos) continue;
    const size_t end = entry.find(L',', comma + 1);
    // Keeps the second field: "FILE.TTC,Face,128,96" gives "Face", and "FILE.TTC,Face" also gives
    // "Face". An entry with no comma names only a file and is skipped.
    faces.push_back(entry.substr(comma + 1, end == std::wstring::npos ? std::wstring::npos : end - comma - 1));
  }
  return faces;
}

}  // namespace

std::unique_ptr<Gdiplus::FontFamily> MakeFontFamily(const std::wstring& face, HDC dc, const std::wstring& text) {
  std::unique_ptr<Gdiplus::FontFamily> family = MakeFontFamily(face, dc);
  // The linked faces are tried only when there is a DC to test glyphs on and the face itself lacks
  // some; they are tried in registry order and the first available one with every glyph wins.
  if (!dc || text.empty() || FaceHasGlyphs(dc, face.c_str(), text)) return family;
  for (const std::wstring& linked : LinkedFaces(face)) {
    auto candidate = std::make_unique<Gdiplus::FontFamily>(linked.c_str());
    if (candidate->IsAvailable() && FaceHasGlyphs(dc, linked.c_str(), text)) return candidate;
  }
  return family;
}

}  // namespace skin
