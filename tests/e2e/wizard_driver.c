/* Drives the setup program's wizard from outside, the way a user would:
   clicks its buttons, types into its fields, presses keys, and reports what
   the windows show. One process runs a whole list of steps, since every
   start of a program under emulation costs about a second.

     wizard_driver STEP...
       wait:S          until a wizard or repair window is visible (S seconds)
       buttons         prints "buttons 1=VE 2=HE ..." (Visible/Hidden, Enabled/Disabled)
       text:ID         prints "text ID=..." of the first control ID below the window,
                       an edit control before any other of that id (a skinned edit
                       sits inside a frame that carries its id), with CR and LF
                       written as \r and \n
       select:ID:N     chooses entry N of combo box ID, as a user's choice does
       click:ID        clicks the window's button ID (posted, as a mouse click would be)
       check:ID        clicks the radio or check button ID below the window
       type:ID:TEXT    replaces the text of edit control ID below the window
       key:VK          presses and releases a key on the control that has the focus
       press:KEYS      types KEYS as keyboard input to the window in front, the way
                       a keyboard does: "tab", "shift+tab", "enter", "esc", "space",
                       "alt+n", "down", a letter; several joined by commas
       chars:TEXT      types TEXT as keyboard input of characters (as an input method
                       does), into whatever has the focus
       firstline:ID    prints "firstline ID=N", the first line edit control ID shows
       reader:ID       prints "reader ID name=NAME role=R state=S" as a screen reader learns
                       them of control ID (AccessibleObjectFromWindow); ID 0 is the
                       step panel at the wizard's left
       shot:PATH       saves what the screen shows of the wizard as a bitmap file
       focus           prints "focus ID CLASS TEXT" of the control with the focus
                       (its window text, for a skinned button its caption)
       sleep:MS
       status:S        prints each new text of the status line 1002 until the
                       Finish button shows (S seconds at most), then the last
                       position of progress bar 1013 ("progress N") and "finished"
       msgbox:S        answers a message box: prints "msgbox TEXT", presses Yes or OK
       msgbox-no:S     the same, pressing No
       gone:S          until no wizard window is left; prints "gone" or "still-there"
       altf4           asks the window to close as Alt+F4 does
   Exit code: 0, or 1 when a step timed out. */
#define COBJMACROS
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <stdio.h>
#include <wchar.h>

static HWND g_frame;

static void PrintUtf8(const char* prefix, const wchar_t* text) {
  static char buffer[262144];
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL);
  printf("%s%s\n", prefix, n > 0 ? buffer : "");
  fflush(stdout);
}

/* A top-level dialog of another process that has the frame's close button
   1022 (a message box has none). */
static BOOL CALLBACK FindFrame(HWND window, LPARAM out) {
  wchar_t name[64];
  GetClassNameW(window, name, 64);
  if (wcscmp(name, L"#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, 1022)) {
    *(HWND*)out = window;
    return FALSE;
  }
  return TRUE;
}

static HWND Frame(void) {
  HWND found = NULL;
  EnumWindows(FindFrame, (LPARAM)&found);
  return found;
}

struct Search {
  int id;
  HWND found;
  HWND edit;
};

static BOOL CALLBACK FindChild(HWND window, LPARAM data) {
  struct Search* search = (struct Search*)data;
  if (GetDlgCtrlID(window) != search->id) return TRUE;
  wchar_t name[32];
  GetClassNameW(window, name, 32);
  if (!search->edit && _wcsicmp(name, L"Edit") == 0 && IsWindowVisible(window)) search->edit = window;
  if (!search->found && IsWindowVisible(GetParent(window))) search->found = window;
  return TRUE;
}

/* Control `id` anywhere below the frame, on a page that is shown. */
static HWND Control(int id) {
  struct Search search = {id, NULL, NULL};
  if (g_frame) EnumChildWindows(g_frame, FindChild, (LPARAM)&search);
  return search.edit ? search.edit : search.found;
}

static BOOL CALLBACK FindBox(HWND window, LPARAM out) {
  wchar_t name[64];
  GetClassNameW(window, name, 64);
  if (wcscmp(name, L"#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, 0xFFFF) &&
      !GetDlgItem(window, 1022)) {
    *(HWND*)out = window;
    return FALSE;
  }
  return TRUE;
}

static int Wait(int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    g_frame = Frame();
    if (g_frame) return 0;
    Sleep(100);
  }
  puts("timeout waiting for the wizard");
  return 1;
}

static void Buttons(void) {
  printf("buttons");
  for (int id = 1; id <= 7; ++id) {
    HWND button = GetDlgItem(g_frame, id);
    printf(" %d=%c%c", id, button && IsWindowVisible(button) ? 'V' : 'H',
           button && IsWindowEnabled(button) ? 'E' : 'D');
  }
  printf("\n");
  fflush(stdout);
}

static void Key(int vk) {
  GUITHREADINFO info;
  info.cbSize = sizeof(info);
  DWORD thread = GetWindowThreadProcessId(g_frame, NULL);
  HWND target = g_frame;
  if (GetGUIThreadInfo(thread, &info) && info.hwndFocus) target = info.hwndFocus;
  PostMessageW(target, WM_KEYDOWN, (WPARAM)vk, 1);
  PostMessageW(target, WM_KEYUP, (WPARAM)vk, 0xC0000001);
}

/* One key of "press:": a name or a single letter or digit. */
static WORD VirtualKey(const wchar_t* name, size_t length) {
  static const struct { const wchar_t* name; WORD vk; } kKeys[] = {
      {L"tab", VK_TAB},   {L"enter", VK_RETURN}, {L"esc", VK_ESCAPE}, {L"space", VK_SPACE},
      {L"down", VK_DOWN}, {L"up", VK_UP},        {L"left", VK_LEFT},  {L"right", VK_RIGHT},
      {L"home", VK_HOME}, {L"end", VK_END},      {L"shift", VK_SHIFT}, {L"alt", VK_MENU},
      {L"ctrl", VK_CONTROL}};
  for (size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i) {
    if (wcslen(kKeys[i].name) == length && _wcsnicmp(kKeys[i].name, name, length) == 0) return kKeys[i].vk;
  }
  if (length == 1 && iswalnum(name[0])) return (WORD)towupper(name[0]);
  return 0;
}

static void SendKey(WORD vk, BOOL up) {
  INPUT input;
  ZeroMemory(&input, sizeof input);
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = (WORD)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

/* "shift+tab,enter": each chord's keys go down in order and up in reverse,
   with a pause after each chord for the program to take it. */
static int Press(const wchar_t* keys) {
  if (g_frame) SetForegroundWindow(g_frame);
  while (*keys) {
    const wchar_t* end = wcschr(keys, L',');
    if (!end) end = keys + wcslen(keys);
    WORD chord[4];
    int count = 0;
    for (const wchar_t* part = keys; part < end && count < 4;) {
      const wchar_t* plus = part;
      while (plus < end && *plus != L'+') ++plus;
      WORD vk = VirtualKey(part, (size_t)(plus - part));
      if (!vk) {
        PrintUtf8("unknown key in ", keys);
        return 1;
      }
      chord[count++] = vk;
      part = plus < end ? plus + 1 : end;
    }
    for (int k = 0; k < count; ++k) SendKey(chord[k], FALSE);
    for (int k = count - 1; k >= 0; --k) SendKey(chord[k], TRUE);
    Sleep(400);
    keys = *end ? end + 1 : end;
  }
  return 0;
}

static void Chars(const wchar_t* text) {
  if (g_frame) SetForegroundWindow(g_frame);
  for (; *text; ++text) {
    INPUT input[2];
    ZeroMemory(input, sizeof input);
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wScan = input[1].ki.wScan = *text;
    input[0].ki.dwFlags = KEYEVENTF_UNICODE;
    input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof input[0]);
    Sleep(50);
  }
  Sleep(400);
}

/* The step panel: the frame's child dialog that holds the first step's
   caption. */
static BOOL CALLBACK FindPanel(HWND window, LPARAM out) {
  wchar_t name[16];
  GetClassNameW(window, name, 16);
  if (wcscmp(name, L"#32770") == 0 && GetDlgItem(window, 1008) && IsWindowVisible(window)) {
    *(HWND*)out = window;
    return FALSE;
  }
  return TRUE;
}

static void Reader(int id) {
  HWND window = NULL;
  if (id == 0) {
    if (g_frame) EnumChildWindows(g_frame, FindPanel, (LPARAM)&window);
  } else {
    window = Control(id);
  }
  IAccessible* object = NULL;
  if (!window || FAILED(AccessibleObjectFromWindow(window, (DWORD)OBJID_CLIENT, &IID_IAccessible, (void**)&object)) ||
      !object) {
    printf("reader %d none\n", id);
    fflush(stdout);
    return;
  }
  VARIANT self, role, state;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VariantInit(&role);
  VariantInit(&state);
  BSTR name = NULL;
  IAccessible_get_accName(object, self, &name);
  IAccessible_get_accRole(object, self, &role);
  IAccessible_get_accState(object, self, &state);
  printf("reader %d ", id);
  printf("role=%ld state=%ld ", role.vt == VT_I4 ? role.lVal : -1L, state.vt == VT_I4 ? state.lVal : -1L);
  PrintUtf8("name=", name ? name : L"");
  if (name) SysFreeString(name);
  IAccessible_Release(object);
}

static void Shot(const wchar_t* path) {
  RECT rect;
  if (!g_frame || !GetWindowRect(g_frame, &rect)) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  HDC screen = GetDC(NULL);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info;
  ZeroMemory(&info, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = NULL;
  HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  HGDIOBJ old = SelectObject(memory, picture);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  const DWORD row = ((DWORD)width * 3 + 3) & ~3u, size = row * (DWORD)height;
  BITMAPFILEHEADER file;
  ZeroMemory(&file, sizeof file);
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + size;
  FILE* out = _wfopen(path, L"wb");
  if (out) {
    fwrite(&file, sizeof file, 1, out);
    fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
    fwrite(bits, size, 1, out);
    fclose(out);
  }
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(NULL, screen);
}

static void Focus(void) {
  GUITHREADINFO info;
  info.cbSize = sizeof(info);
  DWORD thread = GetWindowThreadProcessId(g_frame, NULL);
  HWND focus = GetGUIThreadInfo(thread, &info) ? info.hwndFocus : NULL;
  wchar_t name[64] = L"", text[256] = L"";
  if (focus) {
    GetClassNameW(focus, name, 64);
    SendMessageW(focus, WM_GETTEXT, 256, (LPARAM)text);
  }
  printf("focus %d %ls %s", focus ? GetDlgCtrlID(focus) : 0, name,
         !g_frame ? "(no window) " : IsIconic(g_frame) ? "(minimized) " : !IsWindowVisible(g_frame) ? "(hidden) " : "");
  PrintUtf8("", text);
}

static wchar_t g_last_status[512] = L"\x1";

static void ReportStatus(HWND status) {
  wchar_t text[512] = L"";
  if (!status || !IsWindowVisible(status)) return;
  GetWindowTextW(status, text, 512);
  if (text[0] && wcscmp(text, g_last_status) != 0) {
    PrintUtf8("status ", text);
    wcscpy(g_last_status, text);
  }
}

/* Every text change of a window of the setup program arrives here, queued,
   so a status line that stands only for a moment is not missed. */
static void CALLBACK OnNameChange(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child,
                                  DWORD thread, DWORD time) {
  (void)hook, (void)event, (void)object, (void)child, (void)thread, (void)time;
  if (window && GetDlgCtrlID(window) == 1002) ReportStatus(window);
}

static int Status(int seconds) {
  DWORD process = 0;
  GetWindowThreadProcessId(g_frame, &process);
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, NULL, OnNameChange,
                                       process, 0, WINEVENT_OUTOFCONTEXT);
  int result = 1;
  HWND status = NULL, bar = NULL;
  int position = -1;
  for (int i = 0; i < seconds * 200; ++i) {
    MSG message;
    while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    /* A repair opens a wizard of its own once its dialog has gone. */
    if (!IsWindowVisible(g_frame)) {
      HWND frame = Frame();
      if (frame) g_frame = frame, status = NULL, bar = NULL;
    }
    if (!status || !IsWindowVisible(status)) status = Control(1002);
    if (!bar) bar = Control(1013);
    ReportStatus(status);
    /* The setup program does not answer messages between its steps (it is
       working, not waiting), so the question must not wait for it. */
    DWORD_PTR answer = 0;
    if (bar && IsWindowVisible(bar) && SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 20, &answer))
      position = (int)answer;
    HWND finish = GetDlgItem(g_frame, 7);
    if (finish && IsWindowVisible(finish)) {
      while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      printf("progress %d\n", position);
      puts("finished");
      result = 0;
      break;
    }
    Sleep(5);
  }
  if (hook) UnhookWinEvent(hook);
  if (result) puts("timeout waiting for the installation");
  fflush(stdout);
  return result;
}

static int MsgBox(int seconds, BOOL yes) {
  for (int i = 0; i < seconds * 10; ++i) {
    HWND box = NULL;
    EnumWindows(FindBox, (LPARAM)&box);
    wchar_t text[2048] = L"";
    if (box) GetWindowTextW(GetDlgItem(box, 0xFFFF), text, 2048);
    if (text[0]) {
      PrintUtf8("msgbox ", text);
      /* Yes (or No) where the box asks, OK where it tells. */
      HWND answer = GetDlgItem(box, yes ? IDYES : IDNO);
      PostMessageW(answer ? answer : GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      /* Until it has gone: the next step must not meet this box again. */
      for (int j = 0; j < 100 && IsWindow(box) && IsWindowVisible(box); ++j) Sleep(50);
      return 0;
    }
    Sleep(100);
  }
  puts("timeout waiting for a message box");
  return 1;
}

int wmain(int argc, wchar_t** argv) {
  int failed = 0;
  CoInitialize(NULL);
  for (int i = 1; i < argc && !failed; ++i) {
    const wchar_t* step = argv[i];
    const wchar_t* value = wcschr(step, L':');
    value = value ? value + 1 : L"";
    if (wcsncmp(step, L"wait:", 5) == 0) {
      failed = Wait(_wtoi(value));
    } else if (wcscmp(step, L"buttons") == 0) {
      Buttons();
    } else if (wcsncmp(step, L"text:", 5) == 0) {
      HWND control = Control(_wtoi(value));
      /* Asked of the control itself: across processes GetWindowText reads
         only the caption the system keeps, which an edit control has not. */
      static wchar_t text_buffer[65536], escaped[131072];
      text_buffer[0] = 0;
      if (control) SendMessageW(control, WM_GETTEXT, 65536, (LPARAM)text_buffer);
      size_t out = 0;
      for (const wchar_t* c = text_buffer; *c && out + 2 < 131072; ++c) {
        if (*c == L'\r' || *c == L'\n') {
          escaped[out++] = L'\\';
          escaped[out++] = *c == L'\r' ? L'r' : L'n';
        } else {
          escaped[out++] = *c;
        }
      }
      escaped[out] = 0;
      printf("text %d=", _wtoi(value));
      PrintUtf8("", escaped);
    } else if (wcsncmp(step, L"click:", 6) == 0) {
      PostMessageW(GetDlgItem(g_frame, _wtoi(value)), BM_CLICK, 0, 0);
    } else if (wcsncmp(step, L"select:", 7) == 0) {
      const wchar_t* index = wcschr(value, L':');
      HWND combo = Control(_wtoi(value));
      SendMessageW(combo, CB_SETCURSEL, (WPARAM)(index ? _wtoi(index + 1) : 0), 0);
      PostMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(_wtoi(value), CBN_SELCHANGE), (LPARAM)combo);
    } else if (wcsncmp(step, L"check:", 6) == 0) {
      PostMessageW(Control(_wtoi(value)), BM_CLICK, 0, 0);
    } else if (wcsncmp(step, L"type:", 5) == 0) {
      const wchar_t* text = wcschr(value, L':');
      SendMessageW(Control(_wtoi(value)), WM_SETTEXT, 0, (LPARAM)(text ? text + 1 : L""));
    } else if (wcsncmp(step, L"key:", 4) == 0) {
      Key(_wtoi(value));
    } else if (wcsncmp(step, L"press:", 6) == 0) {
      failed = Press(value);
    } else if (wcsncmp(step, L"chars:", 6) == 0) {
      Chars(value);
    } else if (wcsncmp(step, L"firstline:", 10) == 0) {
      printf("firstline %d=%d\n", _wtoi(value), (int)SendMessageW(Control(_wtoi(value)), EM_GETFIRSTVISIBLELINE, 0, 0));
      fflush(stdout);
    } else if (wcsncmp(step, L"reader:", 7) == 0) {
      Reader(_wtoi(value));
    } else if (wcsncmp(step, L"shot:", 5) == 0) {
      Shot(value);
    } else if (wcscmp(step, L"focus") == 0) {
      Focus();
    } else if (wcsncmp(step, L"sleep:", 6) == 0) {
      Sleep((DWORD)_wtoi(value));
    } else if (wcsncmp(step, L"status:", 7) == 0) {
      failed = Status(_wtoi(value));
    } else if (wcsncmp(step, L"msgbox:", 7) == 0) {
      failed = MsgBox(_wtoi(value), TRUE);
    } else if (wcsncmp(step, L"msgbox-no:", 10) == 0) {
      failed = MsgBox(_wtoi(value), FALSE);
    } else if (wcsncmp(step, L"gone:", 5) == 0) {
      int gone = 0;
      for (int t = 0; t < _wtoi(value) * 10 && !gone; ++t) {
        gone = Frame() == NULL;
        if (!gone) Sleep(100);
      }
      puts(gone ? "gone" : "still-there");
      fflush(stdout);
    } else if (wcscmp(step, L"altf4") == 0) {
      PostMessageW(g_frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      PrintUtf8("unknown step ", step);
      failed = 1;
    }
  }
  return failed;
}
