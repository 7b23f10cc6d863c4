/*
 * Drives the wizard's finish page and the restart it may lead to. On first show it sets the
 * caption font, enlarges the two restart choices and selects the first, and for a failed
 * installation puts a report in place of the success line, laying out report and choices to fit.
 * OnCommand keeps choice_ at 0 for the first choice and 1 for the second, WindowProc gives the
 * page light text on black, and RequestRestart enables the shutdown privilege and asks Windows to
 * restart.
 */
#include "setup/wizard/finishpage.h"

#include <algorithm>

#include "framework/gdi.h"
#include "framework/handles.h"
#include "framework/resources.h"
#include "setup/failurereport.h"
#include "setup/glimmorainstall.h"
#include "setup/wizard/pagefont.h"
#include "setup/wizard/wizardids.h"

namespace {
constexpr UINT kSuccess = 1020;
constexpr UINT kRestartNow = 1004;
constexpr UINT kRestartLater = 1005;
constexpr UINT kPicture = 1023;
constexpr int kFailurePoints = 10;  // the report holds paths: smaller than the success line

// Screen rectangle of a child mapped to page client coordinates, its two corners treated as a pair
// of points.
RECT ChildRect(HWND page, UINT id) {
  RECT rect{};
  ::GetWindowRect(::GetDlgItem(page, id), &rect);
  ::MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}
// The height `text` takes in `control`'s font, wrapped at `width`.
int TextHeight(HWND control, const std::wstring& text, int width) {
  fw::ScopedWindowDC dc(control);
  fw::ScopedSelect font(dc.Get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  // Width fixed and height zero: DT_CALCRECT grows bottom to the height the wrapped text needs in
  // the selected font.
  RECT needed{0, 0, width, 0};
  ::DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  return needed.bottom;
}
}  // namespace

// Brush returned for every control-colour message except statics.
CDialogOK::CDialogOK() : CSkinDialog(IDD_FINISH_PAGE, L"DialogOK"), black_(::CreateSolidBrush(RGB(0, 0, 0))) {}

void CDialogOK::DoDataExchange() { DDX_Control(kSuccess, success_); }

BOOL CDialogOK::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  HFONT base = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  SetPageFont(success_.GetSafeHwnd(), base, 14, FW_NORMAL, GetSetupApp()->fonts_.caption);
  // Two-line captions need the room.
  for (UINT id : {kRestartNow, kRestartLater}) {
    HWND button = GetDlgItem(id);
    RECT rect{};
    ::GetWindowRect(button, &rect);
    // Grown in screen coordinates before mapping, so only the height changes, by 15 pixels.
    rect.bottom += 15;
    ::MapWindowPoints(HWND_DESKTOP, GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
    ::MoveWindow(button, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  }
  ::SendDlgItemMessageW(GetSafeHwnd(), kRestartNow, BM_SETCHECK, BST_CHECKED, 0);
  // Matches the checked first choice; OnCommand changes it on clicks.
  choice_ = 0;
  const CGlimmoraInstallApp* app = GetSetupApp();
  // Only a failed installation changes the layout; success keeps the template's line.
  if (!app->outcome_.Succeeded()) ShowFailure(app->outcome_, app->named_result_path_, base);
  return TRUE;
}

void CDialogOK::ShowFailure(const InstallOutcome& outcome, const std::u16string& result_path, HFONT base) {
  const std::u16string report =
      DescribeFailedInstallation(outcome, result_path, [](uint32_t id) { return fw::LoadString(id); });
  std::wstring text;
  // Widened unit by unit, with a carriage return put before each line feed: "a\nb" becomes
  // "a\r\nb".
  for (char16_t c : report) {
    if (c == u'\n') text += L'\r';
    text += static_cast<wchar_t>(c);
  }
  HWND page = GetSafeHwnd();
  // Restarting activates the driver; without it a restart does nothing for
  // the product, so only "later" remains and the report takes the room.
  const bool offer_restart = outcome.driver_installed;
  // Hidden choices cannot be clicked, so the second is checked and chosen here for them.
  if (!offer_restart) {
    for (UINT id : {kRestartNow, kRestartLater}) ::ShowWindow(GetDlgItem(id), SW_HIDE);
    ::SendDlgItemMessageW(page, kRestartNow, BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendDlgItemMessageW(page, kRestartLater, BM_SETCHECK, BST_CHECKED, 0);
    choice_ = 1;
  }
  // Placed before the first paint: the static keeps the picture under it
  // from its first erase on.
  RECT area = ChildRect(page, kSuccess);
  // The report starts 4 pixels under the picture, whatever the template put there.
  area.top = ChildRect(page, kPicture).bottom + 4;
  SetPageFont(success_.GetSafeHwnd(), base, kFailurePoints, FW_NORMAL, failure_font_);
  if (offer_restart) {
    // The report takes the lines it needs; the two choices move down below
    // it, as far as the page has room.
    const int needed = TextHeight(success_.GetSafeHwnd(), text, area.right - area.left);
    RECT client{};
    ::GetClientRect(page, &client);
    const RECT now = ChildRect(page, kRestartNow);
    // Shift is how far the first choice must drop to sit 2 pixels under the report, capped by the
    // room under the second: report at 100 needing 60, first choice at 140, so 22 wanted, but with
    // 10 pixels left under the second it moves 10.
    const int shift = std::min(std::max(0, static_cast<int>(area.top) + needed + 2 - static_cast<int>(now.top)),
                               static_cast<int>(client.bottom - ChildRect(page, kRestartLater).bottom));
    for (UINT id : {kRestartNow, kRestartLater}) {
      const RECT at = ChildRect(page, id);
      ::MoveWindow(GetDlgItem(id), at.left, at.top + shift, at.right - at.left, at.bottom - at.top, FALSE);
    }
    // Read again after the move; the report ends 2 pixels above the first choice.
    area.bottom = ChildRect(page, kRestartNow).top - 2;
  } else {
    // With both choices hidden the report also covers the space they took.
    area.bottom = ChildRect(page, kRestartLater).bottom;
  }
  ::MoveWindow(success_.GetSafeHwnd(), area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
  // Text set after the resize, so it wraps at the final width.
  success_.SetWindowText(text);
}

bool CDialogOK::OnCommand(WPARAM wparam, LPARAM) {
  // Only button clicks count, and only one that leaves its button checked sets choice_ and returns
  // true.
  if (HIWORD(wparam) != BN_CLICKED) return false;
  const UINT id = LOWORD(wparam);
  if (id == kRestartNow && ::SendDlgItemMessageW(GetSafeHwnd(), kRestartNow, BM_GETCHECK, 0, 0) == BST_CHECKED) {
    choice_ = 0;
    return true;
  }
  if (id == kRestartLater && ::SendDlgItemMessageW(GetSafeHwnd(), kRestartLater, BM_GETCHECK, 0, 0) == BST_CHECKED) {
    choice_ = 1;
    return true;
  }
  return false;
}

LRESULT CDialogOK::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CTLCOLORSTATIC) {
    // Statics keep the base class's brush and only their text colour changes to white.
    const LRESULT brush = CSkinDialog::WindowProc(message, wparam, lparam);
    ::SetTextColor(reinterpret_cast<HDC>(wparam), RGB(255, 255, 255));
    return brush;
  }
  // This range also holds WM_CTLCOLORSTATIC, already taken above; the rest get the base handling
  // for the device context but the black brush.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSCROLLBAR) {
    CSkinDialog::WindowProc(message, wparam, lparam);
    return reinterpret_cast<LRESULT>(black_.Get());
  }
  return CSkinDialog::WindowProc(message, wparam, lparam);
}

// False when the token, the privilege or the restart request fails; true only once Windows has
// accepted the restart.
bool RequestRestart() {
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) return false;
  fw::ScopedHandle token(raw);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!::LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid)) return false;
  ::SetLastError(ERROR_SUCCESS);
  ::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
  // AdjustTokenPrivileges can return success without granting the privilege; only the last error,
  // cleared before the call, shows it.
  if (::GetLastError() != ERROR_SUCCESS) return false;
  // Programs are asked to close and may save their work first.
  return ::ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_INSTALLATION |
                                         SHTDN_REASON_FLAG_PLANNED) != FALSE;
}
