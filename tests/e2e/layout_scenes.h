// Every dialog the setup program shows, brought on screen one after the
// other in the current language (resource source and skin description set
// by the caller), the way the program itself brings them: the real wizard
// walked page by page, the repair dialog and the repair wizard, the About
// box, the folder picker and the program's message boxes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "tests/e2e/layout_rules.h"

struct Scene {
  std::string name;   // "welcome", "progress(110)", "message 123", ...
  HWND top = nullptr;  // null when the dialog could not be shown; may be off screen
  DialogNames names;
};

using SceneVisitor = std::function<void(const Scene&)>;

// Shows each dialog and hands it to `visit` while it is up; the licence page
// shows `licence` (the program reads its own image's licence resources,
// which this checker does not carry). The wizard, the repair dialog and the
// About box go on screen only with `on_screen` (for pictures); message boxes
// and the folder picker always do. Ends with no window of its own left and
// the skin manager's records cleared.
void ShowEveryDialog(const SceneVisitor& visit, const std::wstring& licence, bool on_screen);
