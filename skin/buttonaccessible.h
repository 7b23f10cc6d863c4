// What a screen reader learns of a skinned button. The button is owner-drawn,
// so the system's own accessible object calls every one a push button named
// by its window text and never says whether an option is chosen. The object
// answered here is the system's, with the name, role and checked state the
// skin knows; everything else (place, focus, default action) stays the
// system's.
#pragma once

#include <windows.h>

#include <string>

namespace skin {

struct ButtonAccessibility {
  std::wstring name;  // what the control says it is: caption or tooltip
  long role = 0;      // ROLE_SYSTEM_PUSHBUTTON, _CHECKBUTTON or _RADIOBUTTON
  bool checkable = false;
};

// The answer to WM_GETOBJECT for `button`'s client area; 0 when none can be
// made (the message then goes to the system as before). The checked state
// is asked of the button (BM_GETCHECK) whenever a reader asks.
LRESULT AnswerButtonObject(HWND button, WPARAM wparam, const ButtonAccessibility& what);

}  // namespace skin
