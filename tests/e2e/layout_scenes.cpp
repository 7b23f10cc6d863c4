#include "tests/e2e/layout_scenes.h"

#include <vector>

#include "framework/resources.h"
#include "setup/glimmorainstall.h"
#include "setup/installation.h"
#include "setup/wizard/dirdialog.h"
#include "setup/wizard/finishpage.h"
#include "setup/wizard/repairdialog.h"
#include "setup/wizard/wizard.h"
#include "setup/wizard/wizardids.h"
#include "skin/skinmanager.h"

namespace {

constexpr UINT kStatusLine = 1002;
constexpr UINT kProgressBar = 1013;
constexpr UINT kLicenceText = 1003;
constexpr UINT_PTR kProgressStartTimer = 1;
// What the progress page shows, in its order.
constexpr UINT kStatusTexts[] = {kStatusCopying, kStatusShortcuts, kStatusDrivers, kStatusUninstall, kStatusSoftware};

// The program's message boxes: text id and style, as the program asks.
struct MessageBoxCase {
  UINT text;
  UINT style;
  bool owned;  // by the wizard
};
constexpr MessageBoxCase kMessageBoxes[] = {
    {104, MB_OK | MB_ICONINFORMATION, false},  // damaged package
    {105, MB_OK | MB_ICONINFORMATION, false},  // unsupported Windows
    {108, MB_OK | MB_ICONINFORMATION, false},  // no administrator rights
    {IDS_INVALID_FOLDER, MB_OK, true},
    {137, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, true},  // stop the installation?
};

// How long a modal window may take to appear before it is given up on.
constexpr int kModalTimeoutTicks = 100;
constexpr UINT kModalTick = 100;

// Whether top-level windows go on screen. Only pictures need them there:
// the layout is the same off screen, and painting the scaled skin pictures
// under emulation costs most of a run.
bool g_on_screen = false;

// Shown as far as its own style goes (its top-level window may be kept off
// screen).
bool IsShown(HWND window) { return (::GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

void Pump(DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  do {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::Sleep(5);
  } while (::GetTickCount() - start < milliseconds);
}

std::wstring Text(UINT id) {
  const std::u16string text = fw::LoadString(id);
  return std::wstring(text.begin(), text.end());
}

bool IsDialogWindow(HWND window) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  return lstrcmpW(name, L"#32770") == 0;
}

// The wizard's step panel sits at its left edge, the page right of it.
DialogNames NameWizardParts(HWND frame) {
  DialogNames names;
  for (HWND child = ::GetWindow(frame, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!IsDialogWindow(child)) continue;
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(HWND_DESKTOP, frame, reinterpret_cast<POINT*>(&rect), 2);
    names[child] = rect.left == 0 ? "panel" : "page";
  }
  return names;
}

// The progress page starts the installation from its first timer tick;
// stopped before any message is pumped, it only shows.
void StopInstallation(HWND frame) {
  for (HWND child = ::GetWindow(frame, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (IsDialogWindow(child) && ::GetDlgItem(child, kProgressBar)) ::KillTimer(child, kProgressStartTimer);
  }
}

HWND VisiblePageWith(HWND frame, UINT control) {
  for (HWND child = ::GetWindow(frame, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (IsDialogWindow(child) && IsShown(child) && ::GetDlgItem(child, control)) return child;
  }
  return nullptr;
}

// The licence page's edit control: inside the skinned scroll frame that
// carries its id.
BOOL CALLBACK FindLicenceEdit(HWND window, LPARAM out) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (::GetDlgCtrlID(window) != static_cast<int>(kLicenceText) || lstrcmpiW(name, L"Edit") != 0) return TRUE;
  *reinterpret_cast<HWND*>(out) = window;
  return FALSE;
}

HWND LicenceEdit(HWND frame) {
  HWND found = nullptr;
  if (HWND page = VisiblePageWith(frame, kLicenceText)) {
    ::EnumChildWindows(page, FindLicenceEdit, reinterpret_cast<LPARAM>(&found));
  }
  return found;
}

void Show(HWND window) {
  const bool child = (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0;
  if (child || g_on_screen) ::ShowWindow(window, SW_SHOWNOACTIVATE);
  Pump(50);
}

void VisitWizard(const SceneVisitor& visit, const std::string& name, HWND frame) {
  Pump(50);
  visit(Scene{name, frame, NameWizardParts(frame)});
}

// The progress page shows a status line per step; it is shown with each.
// Its timer, which starts the installation, is stopped before it fires.
void VisitProgress(const SceneVisitor& visit, const std::string& prefix, HWND frame) {
  HWND page = VisiblePageWith(frame, kProgressBar);
  if (!page) {
    visit(Scene{prefix, nullptr, {}});
    return;
  }
  HWND status = ::GetDlgItem(page, kStatusLine);
  for (UINT id : kStatusTexts) {
    ::SetWindowTextW(status, Text(id).c_str());
    ::ShowWindow(status, SW_SHOW);
    VisitWizard(visit, prefix + "(" + std::to_string(id) + ")", frame);
  }
}

// A modal window of this thread that was not there before, watched from a
// timer inside its own modal loop: shown to the visitor once it is up, then
// answered.
struct ModalWatch {
  const SceneVisitor* visit;
  std::string name;
  std::vector<HWND> before;
  WPARAM answer;
  HWND found = nullptr;
  int ticks = 0;
  bool seen = false;
};
ModalWatch* g_watch = nullptr;

BOOL CALLBACK FindNewDialog(HWND window, LPARAM) {
  if (!IsDialogWindow(window) || !::IsWindowVisible(window)) return TRUE;
  for (HWND old : g_watch->before) {
    if (old == window) return TRUE;
  }
  g_watch->found = window;
  return FALSE;
}

BOOL CALLBACK CollectDialogs(HWND window, LPARAM out) {
  if (IsDialogWindow(window)) reinterpret_cast<std::vector<HWND>*>(out)->push_back(window);
  return TRUE;
}

void CALLBACK OnModalTick(HWND, UINT, UINT_PTR, DWORD) {
  ModalWatch* watch = g_watch;
  if (!watch || watch->seen) return;
  ++watch->ticks;
  watch->found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindNewDialog, 0);
  // A second tick after it appeared: a picker fills its tree first.
  if (watch->found && watch->ticks > 1) {
    watch->seen = true;
    (*watch->visit)(Scene{watch->name, watch->found, {}});
    ::PostMessageW(watch->found, WM_COMMAND, watch->answer, 0);
  } else if (watch->ticks > kModalTimeoutTicks) {
    // Whatever runs its loop now and was not recognised, it must not hold
    // the checker: a quit request ends every modal loop on its way out.
    watch->seen = true;
    (*watch->visit)(Scene{watch->name, nullptr, {}});
    ::PostQuitMessage(0);
  }
}

// Runs `show` (which blocks in a modal loop) with the watch armed.
template <class Show>
void WatchModal(const SceneVisitor& visit, const std::string& name, WPARAM answer, Show show) {
  ModalWatch watch{&visit, name, {}, answer};
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectDialogs, reinterpret_cast<LPARAM>(&watch.before));
  g_watch = &watch;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, kModalTick, OnModalTick);
  show();
  ::KillTimer(nullptr, timer);
  g_watch = nullptr;
  if (!watch.seen) visit(Scene{name, nullptr, {}});
}

void VisitMessageBox(const SceneVisitor& visit, const MessageBoxCase& box, HWND owner) {
  const std::wstring text = Text(box.text), caption = Text(IDS_CAPTION);
  const WPARAM answer = (box.style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  WatchModal(visit, "message " + std::to_string(box.text), answer,
             [&] { ::MessageBoxW(box.owned ? owner : nullptr, text.c_str(), caption.c_str(), box.style); });
}

// The finish page after a failed installation, in the place of the real one.
void VisitFailureReports(const SceneVisitor& visit, HWND frame) {
  HWND finish = VisiblePageWith(frame, 1020);
  if (!finish) return;
  RECT place{};
  ::GetWindowRect(finish, &place);
  ::MapWindowPoints(HWND_DESKTOP, frame, reinterpret_cast<POINT*>(&place), 2);
  CGlimmoraInstallApp* app = GetSetupApp();
  const InstallOutcome succeeded = app->outcome_;
  app->named_result_path_ = u"C:\\Users\\Public\\Documents\\Glimmora setup\\result.txt";
  for (bool driver_installed : {true, false}) {
    InstallOutcome failed;
    failed.failed_step = InstallStep::kFiles;
    failed.failed_list = u"Common";
    failed.list_result = 1005;
    failed.failed_file = u"C:\\Program Files\\Tavrin\\Glimmora\\Samples\\Glimmora Sample Project.glp";
    failed.driver_installed = driver_installed;
    failed.rolled_back = true;
    app->outcome_ = failed;
    CDialogOK report;
    if (report.Create(frame)) {
      ::SetWindowPos(report.GetSafeHwnd(), HWND_TOP, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOACTIVATE);
      ::ShowWindow(finish, SW_HIDE);
      Show(report.GetSafeHwnd());
      ::RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      VisitWizard(visit, driver_installed ? "finish(failed)" : "finish(failed, no driver)", frame);
      report.EndDialog(IDCANCEL);
    }
  }
  ::ShowWindow(finish, SW_SHOW);
  app->outcome_ = succeeded;
}

void VisitInstallWizard(const SceneVisitor& visit, const std::wstring& licence) {
  CDialogWizard wizard;
  if (!wizard.Create(nullptr)) {
    visit(Scene{"wizard", nullptr, {}});
    return;
  }
  HWND frame = wizard.GetSafeHwnd();
  Show(frame);
  VisitWizard(visit, "welcome", frame);
  wizard.NextPage();
  if (HWND text = LicenceEdit(frame)) ::SetWindowTextW(text, licence.c_str());
  VisitWizard(visit, "licence", frame);
  wizard.NextPage();
  VisitWizard(visit, "destination", frame);
  WatchModal(visit, "folder picker", IDCANCEL, [] { CDirDialog().DoBrowse(nullptr); });
  wizard.NextPage();  // settles the install folder and places the progress page
  StopInstallation(frame);
  VisitProgress(visit, "progress", frame);
  for (const MessageBoxCase& box : kMessageBoxes) VisitMessageBox(visit, box, frame);
  wizard.NextPage();
  VisitWizard(visit, "finish", frame);
  VisitFailureReports(visit, frame);

  CAboutDlg about(frame);
  if (about.Create(frame)) {
    Show(about.GetSafeHwnd());
    visit(Scene{"about", about.GetSafeHwnd(), {}});
    about.EndDialog(IDCANCEL);
  }
  wizard.EndDialog(IDCANCEL);
}

void VisitRepair(const SceneVisitor& visit) {
  CDialogRepair repair;
  if (!repair.Create(nullptr)) {
    visit(Scene{"repair", nullptr, {}});
    return;
  }
  Show(repair.GetSafeHwnd());
  visit(Scene{"repair", repair.GetSafeHwnd(), {}});
  repair.EndDialog(IDCANCEL);

  // The repair wizard opens on its progress page, in the installed folder.
  CGlimmoraInstallApp* app = GetSetupApp();
  const std::u16string folder = app->install_folder_;
  app->install_folder_ = u"C:\\Program Files\\Tavrin\\Glimmora\\";
  CDialogWizard wizard;
  wizard.SetRepairMode();
  if (wizard.Create(nullptr)) {
    HWND frame = wizard.GetSafeHwnd();
    StopInstallation(frame);
    Show(frame);
    VisitProgress(visit, "repair progress", frame);
    wizard.NextPage();
    VisitWizard(visit, "repair finish", frame);
    wizard.EndDialog(IDCANCEL);
  } else {
    visit(Scene{"repair wizard", nullptr, {}});
  }
  app->install_folder_ = folder;
}

}  // namespace

void ShowEveryDialog(const SceneVisitor& visit, const std::wstring& licence, bool on_screen) {
  g_on_screen = on_screen;
  VisitInstallWizard(visit, licence);
  VisitRepair(visit);
  Pump(20);
  // Every skinned window is gone: their records must not meet a new window
  // that happens to get an old handle.
  CSkinManager::GetInstance()->RemoveAll();
}
