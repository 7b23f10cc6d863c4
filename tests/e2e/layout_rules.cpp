/*
 * Checks the child windows of a dialog against layout rules and returns every fault found, each
 * tagged with a control label and a sentence. CheckLayout hands the top window to a Checker, which
 * first gathers the children that are visible by style and draw something. It checks that each
 * child lies inside its parent's client area and that its text fits, choosing the test by window
 * class: static, skinned or native button, or edit. It recurses into child dialogs, then reports
 * each pair of children whose rectangles intersect. Labels come from the caller's name map, then
 * "dialog" for dialogs, then the control id.
 */
#include "tests/e2e/layout_rules.h"

#include <cstdarg>
#include <cstdio>

#include "framework/gdi.h"
#include "skin/skinbutton.h"
#include "skin/skinimage.h"
#include "skin/transparentstatic.h"

namespace {

// Room a push button keeps between its frame and its text.
constexpr int kButtonTextMargin = 3;

// Longer results are truncated to 511 bytes by vsnprintf.
std::string Printf(const char* format, ...) {
  char buffer[512];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  return buffer;
}

// The first call measures the text including its terminator. The buffer has at least one byte so
// &out[0] is valid, and the resize drops the terminator. A failed conversion gives an empty
// string.
std::string Utf8(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 1), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

std::wstring ClassOf(HWND window) {
  // Class names longer than 63 characters are cut; the names compared here are shorter.
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // Resized to the count actually copied, which may be shorter than the measured length.
  text.resize(static_cast<size_t>(::GetWindowTextW(window, &text[0], length + 1)));
  return text;
}

// #32770 is the predefined dialog window class.
bool IsDialog(HWND window) { return ClassOf(window) == L"#32770"; }

// An icon static without an icon shows nothing (a message box keeps one
// for boxes without an icon).
bool DrawsSomething(HWND window) {
  if (_wcsicmp(ClassOf(window).c_str(), L"Static") != 0) return true;
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  if ((style & SS_TYPEMASK) != SS_ICON) return true;
  return ::SendMessageW(window, STM_GETICON, 0, 0) != 0;
}

// Converts the window's screen rectangle into its parent's client coordinates, both corners at
// once.
RECT RectInParent(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(HWND_DESKTOP, ::GetAncestor(window, GA_PARENT), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string Describe(const RECT& r) { return Printf("(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom); }

// The extent of `text` drawn by `control` with its own font and `flags`
// into `width` pixels (single-line texts ignore the width).
SIZE TextBlock(HWND control, const std::wstring& text, UINT flags, int width) {
  fw::ScopedWindowDC dc(control);
  auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  // A control without a font of its own draws with the system font.
  fw::ScopedSelect select(dc.Get(), font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
  // DT_CALCRECT only measures. With DT_WORDBREAK and width 200, the rectangle keeps width 200 and
  // its bottom grows to the height of the wrapped lines.
  RECT rect{0, 0, width, 0};
  ::DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &rect, flags | DT_CALCRECT);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

class Checker {
 public:
  Checker(const DialogNames& names, std::vector<LayoutFault>* faults) : names_(names), faults_(faults) {}

  // Checks only direct children of parent; child dialogs are checked by the recursion below,
  // against their own client area.
  void CheckChildren(HWND parent, const std::string& prefix) {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      // Shown as far as its own style goes: the dialog may be checked off screen.
      const bool shown = (::GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) != 0;
      // Hidden children and empty icon statics take part in neither the bounds check nor the
      // overlap check.
      if (shown && DrawsSomething(child)) children.push_back(child);
    }
    RECT area{};
    ::GetClientRect(parent, &area);
    for (HWND child : children) {
      const std::string label = Label(child, prefix);
      const RECT rect = RectInParent(child);
      // A child at (10,10)-(210,40) in a client area of (0,0)-(200,300) is reported, because its
      // right edge 210 exceeds 200.
      if (rect.left < area.left || rect.top < area.top || rect.right > area.right || rect.bottom > area.bottom) {
        Fault(label, "lies outside its dialog: " + Describe(rect) + " in " + Describe(area));
      }
      CheckText(child, label);
      // Nested labels get the parent's label and a slash as prefix, e.g. "page/42".
      if (IsDialog(child)) CheckChildren(child, label + "/");
    }
    // Each unordered pair is tested once, so an overlap is reported once, under the child that
    // comes first in z-order.
    for (size_t i = 0; i < children.size(); ++i) {
      for (size_t j = i + 1; j < children.size(); ++j) {
        RECT a = RectInParent(children[i]), b = RectInParent(children[j]), both{};
        // Rectangles exclude their right and bottom edges, so children that only touch do not
        // intersect.
        if (!::IntersectRect(&both, &a, &b)) continue;
        Fault(Label(children[i], prefix), Printf("overlaps %s by %ldx%ld px", Label(children[j], prefix).c_str(),
                                                 both.right - both.left, both.bottom - both.top));
      }
    }
  }

 private:
  // A name from the caller's map wins over "dialog", which wins over the control id.
  std::string Label(HWND window, const std::string& prefix) const {
    const auto named = names_.find(window);
    if (named != names_.end()) return prefix + named->second;
    if (IsDialog(window)) return prefix + "dialog";
    // The id is masked to 16 bits and printed unsigned.
    return prefix + std::to_string(static_cast<unsigned>(::GetDlgCtrlID(window)) & 0xFFFFu);
  }

  void Fault(const std::string& control, const std::string& what) { faults_->push_back({control, what}); }

  void CheckText(HWND control, const std::string& label) {
    const std::wstring kind = ClassOf(control);
    if (_wcsicmp(kind.c_str(), L"Static") == 0) {
      CheckStatic(control, label);
    } else if (_wcsicmp(kind.c_str(), L"Button") == 0) {
      // Buttons bound to a skin object are measured by the skin's caption layout; all others by
      // their native text.
      if (CSkinButton* skinned = CSkinButton::FromBound(control)) {
        CheckSkinnedButton(*skinned, label);
      } else {
        CheckNativeButton(control, label);
      }
    } else if (_wcsicmp(kind.c_str(), L"Edit") == 0) {
      CheckEdit(control, label);
    }
  }

  void CheckStatic(HWND control, const std::string& label) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    // Only these static types draw text.
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) {
      return;  // pictures, frames and rectangles have no text to fit
    }
    const std::wstring text = TextOf(control);
    if (text.empty()) return;
    RECT client{};
    ::GetClientRect(control, &client);
    // A static draws as the transparent statics do: the same style bits
    // choose wrapping, alignment and prefixes.
    const SIZE need = TextBlock(control, text, TransparentStaticTextFlags(style) | DT_EXPANDTABS, client.right);
    if (need.cy > client.bottom || need.cx > client.right) {
      Fault(label, Printf("text does not fit: needs %ldx%ld px, has %ldx%ld", need.cx, need.cy, client.right,
                          client.bottom));
    }
  }

  void CheckSkinnedButton(const CSkinButton& button, const std::string& label) {
    // A graphics button shows only a picture, so there is no caption to fit.
    if (button.kind() == CSkinButton::Kind::kGraphics) return;  // a picture, no caption
    const RECT caption = button.CaptionRect();
    if (::IsRectEmpty(&caption)) return;
    RECT client{};
    ::GetClientRect(button.GetSafeHwnd(), &client);
    // The caption rectangle is in the button's client coordinates, so a negative left or top also
    // counts as not fitting.
    if (caption.left < 0 || caption.top < 0 || caption.right > client.right || caption.bottom > client.bottom) {
      Fault(label, "caption does not fit: its letters cover " + Describe(caption) + " of " + Describe(client));
    }
    // Outlines get no glyphs from linked faces: the face must have them all.
    const std::wstring face = button.CaptionFace();
    fw::ScopedWindowDC dc(button.GetSafeHwnd());
    if (!skin::FaceHasGlyphs(dc.Get(), face.c_str(), button.caption())) {
      Fault(label, "caption has letters its face " + Utf8(face) + " has no glyphs for");
    }
    // Only check-box buttons have a box their caption could cover.
    if (button.kind() != CSkinButton::Kind::kCheck) return;
    const RECT box = button.BoxRect();
    RECT both{};
    if (::IntersectRect(&both, &box, &caption)) {
      Fault(label, Printf("caption overlaps its check box by %ld px", both.right - both.left));
    }
  }

  void CheckNativeButton(HWND control, const std::string& label) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
    const DWORD type = style & BS_TYPEMASK;
    if (type == BS_OWNERDRAW || type == BS_GROUPBOX || (style & (BS_BITMAP | BS_ICON))) return;
    const std::wstring text = TextOf(control);
    if (text.empty()) return;
    RECT client{};
    ::GetClientRect(control, &client);
    // Two margins of 3 px, one on each side, so an 80 px wide button leaves 74 px for its text.
    int room = client.right - 2 * kButtonTextMargin;
    const bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                     type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
    // Check and radio boxes lose the width of the system check mark and one margin.
    if (box) room = client.right - ::GetSystemMetrics(SM_CXMENUCHECK) - kButtonTextMargin;
    // Single-line buttons ignore room when measuring, so their full text width is compared with
    // room.
    const UINT flags = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    const SIZE need = TextBlock(control, text, flags, room);
    if (need.cx > room || need.cy > client.bottom) {
      Fault(label, Printf("text does not fit: needs %ldx%ld px, has %dx%ld", need.cx, need.cy, room, client.bottom));
    }
  }

  void CheckEdit(HWND control, const std::string& label) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
    // Multiline and horizontally scrolling edits are skipped.
    if (style & (ES_MULTILINE | ES_AUTOHSCROLL)) return;  // it scrolls to what it holds
    const std::wstring text = TextOf(control);
    if (text.empty()) return;
    RECT client{};
    ::GetClientRect(control, &client);
    const DWORD margins = static_cast<DWORD>(::SendMessageW(control, EM_GETMARGINS, 0, 0));
    // The low word of the reply is the left margin and the high word the right one.
    const int room = client.right - LOWORD(margins) - HIWORD(margins);
    const SIZE need = TextBlock(control, text, DT_SINGLELINE | DT_NOPREFIX, room);
    // Only the width is compared, since a single-line edit shows one line.
    if (need.cx > room) Fault(label, Printf("text does not fit: needs %ld px, has %d", need.cx, room));
  }

  const DialogNames& names_;
  std::vector<LayoutFault>* faults_;
};

}  // namespace

// The returned list is empty when every checked child passes.
std::vector<LayoutFault> CheckLayout(HWND top, const DialogNames& names) {
  std::vector<LayoutFault> faults;
  Checker(names, &faults).CheckChildren(top, "");
  return faults;
}
