#include "setup/wizard/steppanel.h"

#include <algorithm>

#include "framework/gdi.h"
#include "setup/glimmorainstall.h"
#include "setup/wizard/pagefont.h"
#include "setup/wizard/wizardids.h"
#include "skin/core/scale.h"

namespace {
// Between one step's caption and the next, in design pixels.
constexpr int kStepGap = 8;

RECT ChildRect(HWND parent, HWND child) {
  RECT rect{};
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::wstring TempPicture(const wchar_t* name) {
  const std::u16string& folder = GetSetupApp()->temp_folder_;
  return std::wstring(folder.begin(), folder.end()) + name;
}
}  // namespace

CStepPanel::CStepPanel(UINT template_id, const wchar_t* section, std::vector<UINT> balls, std::vector<UINT> captions)
    : CSkinDialog(template_id, section),
      ball_ids_(std::move(balls)),
      caption_ids_(std::move(captions)),
      balls_(ball_ids_.size()),
      captions_(caption_ids_.size()),
      current_caption_(caption_ids_.front()) {
  // Loaded once and shared by the balls for the life of the panel.
  done_ = skin::LoadImageFile(TempPicture(kBallDone));
  current_ = skin::LoadImageFile(TempPicture(kBallCurrent));
  to_come_ = skin::LoadImageFile(TempPicture(kBallToCome));
}

void CStepPanel::DoDataExchange() {
  for (size_t i = 0; i < balls_.size(); ++i) DDX_Control(ball_ids_[i], balls_[i]);
  for (size_t i = 0; i < captions_.size(); ++i) DDX_Control(caption_ids_[i], captions_[i]);
}

BOOL CStepPanel::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  // A control container, so that tabbing passes through the panel.
  ModifyStyle(0, DS_CONTROL);
  ::SetWindowLongPtrW(GetSafeHwnd(), GWL_EXSTYLE,
                      ::GetWindowLongPtrW(GetSafeHwnd(), GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  current_caption_ = caption_ids_.front();
  HFONT base = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  for (auto& caption : captions_) SetPageFont(caption.GetSafeHwnd(), base, 14, FW_NORMAL, GetSetupApp()->fonts_.caption);
  StackSteps();
  return TRUE;
}

void CStepPanel::StackSteps() {
  // A caption takes as many lines as its text needs in its language and at
  // this resolution; the steps follow one another from the first one's top,
  // each ball beside the first line of its caption.
  HWND panel = GetSafeHwnd();
  const int gap = skin::ScaledY(kStepGap);
  int top = -1;
  for (size_t i = 0; i < captions_.size(); ++i) {
    HWND caption = captions_[i].GetSafeHwnd();
    HWND ball = balls_[i].GetSafeHwnd();
    if (!caption) continue;
    const RECT place = ChildRect(panel, caption);
    if (top < 0) top = place.top;
    const int width = place.right - place.left;
    fw::ScopedWindowDC dc(caption);
    fw::ScopedSelect font(dc.Get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(caption, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.Get(), &metrics);
    const std::wstring text = captions_[i].GetWindowText();
    RECT needed{0, 0, width, 0};
    ::DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &needed,
                DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    const int height = std::max<int>(needed.bottom, metrics.tmHeight);
    ::MoveWindow(caption, place.left, top, width, height, FALSE);
    if (ball) {
      const RECT at = ChildRect(panel, ball);
      const int ball_height = at.bottom - at.top;
      ::MoveWindow(ball, at.left, top + (metrics.tmHeight - ball_height) / 2, at.right - at.left, ball_height, FALSE);
    }
    top += height + gap;
  }
}

void CStepPanel::SetStep(int step) {
  for (size_t i = 0; i < balls_.size(); ++i) {
    const int ball = static_cast<int>(i) + 1;
    balls_[i].SetImage(ball < step ? done_.get() : ball == step ? current_.get() : to_come_.get());
  }
  if (step >= 1 && static_cast<size_t>(step) <= caption_ids_.size()) current_caption_ = caption_ids_[step - 1];
  // The panel is named after the current step, so a screen reader that
  // comes to it reads where the installation stands; the colours alone
  // tell only the eye.
  wchar_t current_text[256] = {};
  ::GetDlgItemTextW(GetSafeHwnd(), static_cast<int>(current_caption_), current_text, 256);
  ::SetWindowTextW(GetSafeHwnd(), current_text);
  // The captions' colours follow the current step.
  for (auto& caption : captions_) caption.Invalidate(true);
  Invalidate(false);
}

LRESULT CStepPanel::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CTLCOLORSTATIC) {
    const LRESULT brush = CSkinDialog::WindowProc(message, wparam, lparam);
    const bool current = ::GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) == static_cast<int>(current_caption_);
    ::SetTextColor(reinterpret_cast<HDC>(wparam), current ? RGB(255, 255, 255) : RGB(153, 153, 153));
    return brush;
  }
  return CSkinDialog::WindowProc(message, wparam, lparam);
}

CDialogLeftWiz::CDialogLeftWiz()
    : CStepPanel(IDD_STEP_PANEL, L"DialogLeftWiz", {1032, 1033, 1034, 1035, 1036}, {1008, 1009, 1010, 1011, 1012}) {}

CDialogLeftWizRepair::CDialogLeftWizRepair()
    : CStepPanel(IDD_REPAIR_STEP_PANEL, L"DialogLeftWizRepair", {1017, 1018}, {1011, 1012}) {}
