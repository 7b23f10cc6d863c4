// The layout rules every window of the setup program keeps, checked on a
// live window tree: each visible control's text fits in it, measured with
// the control's own font and the flags it draws with; it lies inside its
// parent; it does not overlap a visible sibling; a check box's caption keeps
// clear of its box.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

struct LayoutFault {
  std::string control;  // the control's id, prefixed by the child dialog it sits in
  std::string what;
};

// Names for child dialogs ("page", "panel"), so a fault says where a
// control sits; a child dialog without a name is called by its class.
using DialogNames = std::map<HWND, std::string>;

// Checks `top` and every window below it that is shown (WS_VISIBLE, with
// every parent up to `top`; `top` itself may be off screen).
std::vector<LayoutFault> CheckLayout(HWND top, const DialogNames& names);
