// The skinned button on real BUTTON windows in a small dialog: layout from
// the skin line, the check state following presses, radio groups, Enter,
// and the picture drawn for each state.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "skin/core/scale.h"
#include "skin/skinbutton.h"
#include "support/screenshot_win32.h"
#include "support/skin_test_host.h"

namespace {

using testing_support::Blend;
using testing_support::Image;
using testing_support::PointerAt;
using testing_support::SkinFolder;
using testing_support::SkinPicture;

// Test fixture for skinned buttons on a dialog. Each test adds real BUTTON children to the base
// fixture's dialog and can bind a CSkinButton to them. The fixture owns those objects in buttons_,
// so they last until TearDown.
class SkinButtonHost : public testing_support::SkinDialogTest {
 protected:
  // ASSERT_NO_FATAL_FAILURE stops this SetUp if the base one failed, so no test runs against a
  // half-made dialog. Pump then delivers whatever window creation and the cursor move queued.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SkinDialogTest::SetUp());
    // The point is assumed to lie outside every button the tests place. A button placed under it
    // would start out hovered, which would change every look test.
    SetCursorPos(700, 700);  // away from every button
    Pump();
  }

  // The base teardown runs first. The skinned objects are destroyed only after it, when buttons_
  // is cleared.
  void TearDown() override {
    SkinDialogTest::TearDown();
    buttons_.clear();
  }

  // WS_TABSTOP is always added, so each button takes part in the dialog's keyboard navigation. The
  // default rectangle is only a starting place: a skin line that gives a position and size moves
  // the window.
  HWND AddButton(int id, DWORD style, const wchar_t* text, int x = 10, int y = 10, int width = 80, int height = 24) {
    return AddChild(L"BUTTON", text, WS_TABSTOP | style, id, x, y, width, height);
  }

  // A button of `style` bound to a skinned object and given `line`.
  CSkinButton* Skinned(int id, DWORD style, const wchar_t* text, const std::wstring& line) {
    // EXPECT rather than ASSERT in this helper, because gtest's fatal assertions need a void
    // function and this one returns the object. The returned pointer stays valid only while
    // buttons_ holds the object; clearing buttons_ destroys it but leaves the window.
    HWND window = AddButton(id, style, text);
    auto object = std::make_unique<CSkinButton>();
    EXPECT_TRUE(object->SubclassWindow(window));
    EXPECT_EQ(object->LoadSkin(&line, &SkinFolder()), 0);
    buttons_.push_back(std::move(object));
    return buttons_.back().get();
  }

  // Delivers everything queued, through the same hooks as the modal loop:
  // the objects' pre-translation from the target up to the dialog first.
  void Pump() {
    // Runs three rounds, so messages posted while earlier ones were handled, and the repaint
    // forced at the end of a round, are also delivered before the test reads any state.
    MSG message;
    for (int round = 0; round < 3; ++round) {
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        bool consumed = false;
        // Walks from the target window up through its parents and stops once the dialog has had
        // its turn. Windows with no framework object are passed over, and the first object that
        // consumes the message ends the walk.
        for (HWND window = message.hwnd; window && !consumed; window = GetParent(window)) {
          if (fw::CWnd* object = fw::CWnd::FromHandlePermanent(window)) consumed = object->PreTranslateMessage(&message);
          if (window == dialog_) break;
        }
        // Only a message no object consumed reaches IsDialogMessageW. That call gives the dialog
        // its own handling of Enter, space and Tab, as a modal loop would.
        if (consumed || IsDialogMessageW(dialog_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      // Forces any pending paint now, so a later capture shows the current state and not the
      // previous one.
      UpdateWindow(dialog_);
    }
  }

  // For an 80 x 24 client area the pointer lands at (40, 12). PointerAt packs the point into the
  // form a mouse message's lParam takes.
  static LPARAM PointerOnCentre(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return PointerAt(window, client.right / 2, client.bottom / 2);
  }

  // Owns every skinned object a test makes. Removing an entry ends that object's binding while its
  // window remains.
  std::vector<std::unique_ptr<CSkinButton>> buttons_;
};

// Reads back the text the tooltip control itself holds, not the button's copy. The tool is looked
// up by the button's window and uId 0, so it must be registered that way. Text longer than the
// 80-character buffer is cut, and a failed query leaves the zeroed buffer, an empty string.
std::wstring TooltipText(const CSkinButton& button) {
  wchar_t text[80] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = button.GetSafeHwnd();
  tool.uId = 0;
  tool.lpszText = text;
  // The 80 passed here is the buffer length given to TTM_GETTEXTW.
  SendMessageW(button.tooltip_window(), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  return text;
}

// A picture-button line: column 0 is the kind and columns 1 to 5 are the state pictures, where
// state k uses column k + 1. Column 6 is the tooltip, columns 7 and 8 the position, and column 9
// the background.
const wchar_t kCloseLine[] =
    L"graphics,cut_wc_x_02.png,cut_wc_x_03.png,cut_wc_x_01.png,cut_wc_x_04.png,cut_wc_x_02.png,Close,420,8,"
    L"zcut_03.bmp,,,";
// A text-button line: columns 1 to 3 are the left, middle and right frame pieces, and columns 4, 5
// and 6 are tooltip, font and caption, all empty here. Columns 7 and 8 place the button at 139,
// 470, and column 9 is the background.
const wchar_t kCharLine[] =
    L"char,lvf_button_left.png,lvf_button_mid.png,lvf_button_right.png,,,,139,470,zcut_03.bmp,,,,,,,";
// A check-box line: five state pictures, then two empty columns. Here the position sits one column
// later than in the other kinds, at columns 8 and 9 (15, 200), and column 10 is the background.
const wchar_t kCheckLine[] =
    L"check,checkbox_z02.png,checkbox_z03.png,checkbox_z05.png,checkbox_z04.png,checkbox_z01.png,,,15,200,"
    L"nlvf_05_bg.bmp";

// ---------------------------------------------------------------------------
// The skin line: kinds, placement, pictures, colours, tooltip.

class SkinButtonLine : public SkinButtonHost {};

// "OK" is narrower than the minimum, so its caption width is 50. The window is 50 + 48 = 98 wide,
// the same padding the next test checks for a longer caption.
TEST_F(SkinButtonLine, TextButtonWithShortCaptionIsTheNarrowestAtItsPlace) {
  CSkinButton* button = Skinned(3, BS_PUSHBUTTON, L"OK", kCharLine);
  EXPECT_EQ(button->kind(), CSkinButton::Kind::kChar);
  EXPECT_EQ(button->caption_width(), 50);
  const RECT rect = InParent(*button);
  EXPECT_EQ(rect.left, 139);
  EXPECT_EQ(rect.top, 470);
  EXPECT_EQ(rect.right - rect.left, 98);
  EXPECT_EQ(rect.bottom - rect.top, 30);
  // Index 1 is the middle frame piece, column 2 of the line.
  EXPECT_EQ(button->frame_image_path(1), SkinFolder() + L"lvf_button_mid.png");
  EXPECT_EQ(button->background_path(), SkinFolder() + L"zcut_03.bmp");
  // The face comes from the dialog's font even where it is substituted.
  EXPECT_EQ(button->font_face(), L"Segoe UI");
  // Only a positive size is required, because the size depends on the dialog's font on the machine
  // running the test.
  EXPECT_GT(button->font_size(), 0);
}

// Column 6 replaces the window text "OK" as the caption, and column 4 gives the tooltip. The width
// follows the measured caption plus the same 48 as the short case.
TEST_F(SkinButtonLine, TextButtonGrowsWithItsCaption) {
  CSkinButton* button = Skinned(3, BS_PUSHBUTTON, L"OK",
                                L"char,lvf_button_left.png,lvf_button_mid.png,lvf_button_right.png,Tip,,"
                                L"A much longer caption than fifty pixels,10,20");
  EXPECT_EQ(button->caption(), L"A much longer caption than fifty pixels");
  EXPECT_EQ(button->tooltip_text(), L"Tip");
  EXPECT_GT(button->caption_width(), 100);
  const RECT rect = InParent(*button);
  EXPECT_EQ(rect.right - rect.left, button->caption_width() + 48);
  EXPECT_EQ(rect.bottom - rect.top, 30);
}

// A picture button ignores the default 80 x 24 and takes its picture's size. Its tooltip names it
// by column 6, not by its window text "x".
TEST_F(SkinButtonLine, CloseButtonTakesItsPictureSizeAndNamesItselfInATooltip) {
  CSkinButton* button = Skinned(1022, BS_PUSHBUTTON, L"x", kCloseLine);
  EXPECT_EQ(button->kind(), CSkinButton::Kind::kGraphics);
  const RECT rect = InParent(*button);
  EXPECT_EQ(rect.left, 420);
  EXPECT_EQ(rect.top, 8);
  EXPECT_EQ(rect.right - rect.left, 26);  // cut_wc_x_02.png is 26 x 22
  EXPECT_EQ(rect.bottom - rect.top, 22);
  ASSERT_NE(button->tooltip_window(), nullptr);
  EXPECT_EQ(TooltipText(*button), L"Close");
  // kHover is the fourth state, so it reads column 4 of kCloseLine.
  EXPECT_EQ(button->state_image_path(CSkinButton::kHover), SkinFolder() + L"cut_wc_x_04.png");

  // A second skin changes the text of the same tooltip window.
  const HWND tooltip = button->tooltip_window();
  const std::wstring line = L"graphics,cut_wc_x_02.png,,,,,Sulje";
  // The reload gives only the kind, one picture and a tooltip, yet it must reuse the tooltip
  // window made by the first load, with the new text.
  EXPECT_EQ(button->LoadSkin(&line, &SkinFolder()), 0);
  EXPECT_EQ(button->tooltip_window(), tooltip);
  EXPECT_EQ(TooltipText(*button), L"Sulje");
}

TEST_F(SkinButtonLine, CheckBoxLeavesRoomForBoxAndCaption) {
  // kCheckLine ends at column 10. The appended ",,,,,,Tip" leaves columns 11 to 15 empty and puts
  // Tip in column 16, the late tooltip column.
  CSkinButton* button = Skinned(1004, BS_AUTOCHECKBOX, L"Restart now", kCheckLine + std::wstring(L",,,,,,Tip"));
  EXPECT_EQ(button->kind(), CSkinButton::Kind::kCheck);
  const RECT rect = InParent(*button);
  EXPECT_EQ(rect.left, 15);
  EXPECT_EQ(rect.top, 200);
  EXPECT_GE(button->caption_width(), 50);
  // The box, then the caption's letters, all inside the button.
  const RECT box = button->BoxRect(), caption = button->CaptionRect();
  // 16 is the box width at the scale these tests start with. The next test checks other scales
  // through skin::ScaledX.
  EXPECT_EQ(box.right - box.left, 16);
  EXPECT_GT(caption.left, box.right);
  EXPECT_LE(caption.right, rect.right - rect.left);
  EXPECT_EQ(rect.bottom - rect.top, 30);
  EXPECT_EQ(button->image_size().cx, 16);
  // Column 10 of a check box is its background, not a colour.
  EXPECT_EQ(button->background_path(), SkinFolder() + L"nlvf_05_bg.bmp");
  // Because column 10 was taken as the background, the hover colour stays at the default that a
  // bare "graphics" line also gets.
  EXPECT_EQ(button->hover_colour(), RGB(0, 146, 186));
  // The late tooltip column counts only when no earlier one was given.
  EXPECT_EQ(button->tooltip_text(), L"Tip");
}

// The box grows with the resolution and the caption's font with it; the
// caption starts right of the box at every resolution.
TEST_F(SkinButtonLine, CheckCaptionKeepsClearOfItsBoxAtEveryResolution) {
  // The scale is process-wide state that SetScaleFromDpi changes, so it is saved here and restored
  // after the loop for the tests that follow.
  const double saved_x = skin::ScaleX, saved_y = skin::ScaleY;
  for (int dpi : {96, 120, 144}) {
    SCOPED_TRACE(dpi);
    skin::SetScaleFromDpi(dpi, dpi);
    // The ids 1100, 1124 and 1148 differ per pass. Each pass adds a new button while the earlier
    // ones stay in the dialog.
    CSkinButton* button = Skinned(1004 + dpi, BS_AUTORADIOBUTTON, L"Restart computer later.", kCheckLine);
    RECT client{};
    GetClientRect(*button, &client);
    const RECT box = button->BoxRect(), caption = button->CaptionRect();
    EXPECT_EQ(box.right, skin::ScaledX(16));
    // The caption must begin at least a scaled gap of 3 past the box's right edge.
    EXPECT_GE(caption.left, box.right + skin::ScaledX(3));
    EXPECT_GE(caption.top, 0);
    EXPECT_LE(caption.right, client.right);
    EXPECT_LE(caption.bottom, client.bottom);
  }
  skin::ScaleX = saved_x;
  skin::ScaleY = saved_y;
}

// A multi-line option breaks its caption where its dialog ends.
TEST_F(SkinButtonLine, MultiLineCheckCaptionBreaksWhereItsDialogEnds) {
  // Twelve repetitions give a 144-character caption, wider than the dialog, so one-line layout and
  // wrapped layout must differ.
  std::wstring long_caption;
  for (int i = 0; i < 12; ++i) long_caption += L"Restart now ";
  CSkinButton* one_line = Skinned(1004, BS_AUTORADIOBUTTON, long_caption.c_str(), kCheckLine);
  CSkinButton* wrapped = Skinned(1005, BS_AUTORADIOBUTTON | BS_MULTILINE, long_caption.c_str(), kCheckLine);
  RECT dialog{};
  GetClientRect(GetParent(*wrapped), &dialog);
  const RECT rect = InParent(*wrapped);
  const RECT caption = wrapped->CaptionRect();
  // The wrapped caption must end inside the dialog's client area. It is measured from the dialog
  // edge by adding the button's own left.
  EXPECT_LE(rect.left + caption.right, dialog.right);
  EXPECT_LE(caption.bottom, rect.bottom - rect.top);
  const RECT single = one_line->CaptionRect();
  // More than twice the one-line height means at least three lines. The message prints both
  // caption rectangles and the dialog width so a failure can be laid out by hand.
  EXPECT_GT(caption.bottom - caption.top, 2 * (single.bottom - single.top))
      << "wrapped " << caption.left << "," << caption.top << "-" << caption.right << "," << caption.bottom << " one line "
      << single.left << "," << single.top << "-" << single.right << "," << single.bottom << " dialog " << dialog.right;
}

TEST_F(SkinButtonLine, ColumnsSetWhatTheyName) {
  struct Case {
    const wchar_t* line;
    COLORREF hover;
    COLORREF pressed;
    const wchar_t* tooltip;
  };
  // Colours are RGB triples in columns 10 to 12 (hover) and 13 to 15 (pressed). An empty channel
  // keeps its default: 10 with two blanks gives RGB(10, 146, 186). 999 becomes 255, while -4 and
  // "x" both become 0. Column 6 beats column 16, which counts only when column 6 is empty, and
  // anything after column 16 is dropped.
  const Case cases[] = {
      {L"graphics", RGB(0, 146, 186), RGB(235, 128, 0), L""},
      {L"graphics,,,,,,,,,,10,,", RGB(10, 146, 186), RGB(235, 128, 0), L""},
      {L"graphics,,,,,,Early,,,,1,2,3,4,5,6,Late", RGB(1, 2, 3), RGB(4, 5, 6), L"Early"},
      {L"graphics,,,,,,,,,,,,,,,,Late,ignored", RGB(0, 146, 186), RGB(235, 128, 0), L"Late"},
      {L"graphics,,,,,,,,,,999,-4,x", RGB(255, 0, 0), RGB(235, 128, 0), L""},
      {L"char,,,,Tip,Arial,Go,,,,7,8,9", RGB(7, 8, 9), RGB(235, 128, 0), L"Tip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line, c.line + wcslen(c.line)));
    // Every case reuses id 1100, and each call adds one more window to the dialog.
    CSkinButton* button = Skinned(1100, BS_PUSHBUTTON, L"b", c.line);
    EXPECT_EQ(button->hover_colour(), c.hover);
    EXPECT_EQ(button->pressed_colour(), c.pressed);
    EXPECT_EQ(button->tooltip_text(), c.tooltip);
    // An empty expected tooltip is checked only on the object; the tooltip control is queried just
    // when text is expected.
    if (*c.tooltip) {
      EXPECT_EQ(TooltipText(*button), c.tooltip);
    }
  }
}

// Column 0 is matched exactly, case included, so "Check", an empty line and a line that starts
// with a comma all fall back to the picture kind.
TEST_F(SkinButtonLine, KindIsColumnZeroAndAnythingElseIsGraphics) {
  const std::pair<const wchar_t*, CSkinButton::Kind> cases[] = {
      {L"char", CSkinButton::Kind::kChar},         {L"check", CSkinButton::Kind::kCheck},
      {L"graphics", CSkinButton::Kind::kGraphics}, {L"", CSkinButton::Kind::kGraphics},
      {L",a.png", CSkinButton::Kind::kGraphics},   {L"Check", CSkinButton::Kind::kGraphics},
  };
  for (const auto& [line, kind] : cases) {
    // The line's length identifies the failing case in the message, since the line itself is a
    // wide string.
    EXPECT_EQ(Skinned(1100, BS_PUSHBUTTON, L"b", line)->kind(), kind) << std::wstring(line).size();
  }
}

TEST_F(SkinButtonLine, OverlongPictureCountsAsNotGiven) {
  const std::wstring long_name(300, L'a');
  // The second picture name is 304 characters long with its extension. It is dropped as if its
  // column were empty, while the picture before it still loads.
  CSkinButton* button = Skinned(1100, BS_PUSHBUTTON, L"b", L"graphics,cut_wc_x_02.png," + long_name + L".png,,,,");
  EXPECT_EQ(button->state_image_path(0), SkinFolder() + L"cut_wc_x_02.png");
  EXPECT_EQ(button->state_image_path(1), L"");
  // The caption starts as the window text, the font as the dialog's.
  EXPECT_EQ(button->caption(), L"b");
}

// LoadSkin returns 5 whenever the line or the folder pointer is null, and 0 on success. A refused
// load must leave kind, tooltip and window rectangle as the earlier skin set them.
TEST_F(SkinButtonLine, MissingLineOrFolderChangesNothing) {
  CSkinButton* button = Skinned(1022, BS_PUSHBUTTON, L"x", kCloseLine);
  const RECT before = InParent(*button);
  const std::wstring line = L"char,,,,,,Other,1,1";
  EXPECT_EQ(button->LoadSkin(nullptr, &SkinFolder()), 5);
  EXPECT_EQ(button->LoadSkin(&line, nullptr), 5);
  EXPECT_EQ(button->LoadSkin(nullptr, nullptr), 5);
  EXPECT_EQ(button->kind(), CSkinButton::Kind::kGraphics);
  EXPECT_EQ(button->tooltip_text(), L"Close");
  const RECT after = InParent(*button);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(SkinButtonLine, BehaviourComesFromTheButtonType) {
  // The type is a value: 9 (auto radio) shares bits with 3 (auto check box)
  // and 1 (default push button) with both.
  const std::pair<DWORD, int> cases[] = {
      {BS_PUSHBUTTON, CSkinButton::kPush},     {BS_DEFPUSHBUTTON, CSkinButton::kPush},
      {BS_CHECKBOX, CSkinButton::kPush},       {BS_RADIOBUTTON, CSkinButton::kPush},
      {BS_3STATE, CSkinButton::kPush},         {BS_AUTOCHECKBOX, CSkinButton::kToggle},
      {BS_AUTO3STATE, CSkinButton::kToggle},   {BS_AUTORADIOBUTTON, CSkinButton::kRadio},
  };
  // BS_MULTILINE is added to every case to show that binding replaces only the type bits with
  // BS_OWNERDRAW and keeps the other style bits. Behaviour is decided before that replacement,
  // from the whole type value.
  for (const auto& [type, behaviour] : cases) {
    SCOPED_TRACE(type);
    CSkinButton* button = Skinned(1100, type | BS_MULTILINE, L"b", L"graphics");
    EXPECT_EQ(button->behaviour(), behaviour);
    const DWORD style = button->GetStyle();
    EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_TRUE(style & BS_MULTILINE);
  }
}

// FromBound returns an object only for a window bound to a CSkinButton. A window bound to a plain
// fw::CButton, an unbound window and null all give nullptr.
TEST_F(SkinButtonLine, OnlyASkinnedButtonIsFoundAsOne) {
  CSkinButton* skinned = Skinned(1100, BS_AUTOCHECKBOX, L"a", L"check");
  HWND plain_window = AddButton(1101, BS_PUSHBUTTON, L"b");
  fw::CButton plain;
  ASSERT_TRUE(plain.SubclassWindow(plain_window));
  HWND unbound = AddButton(1102, BS_PUSHBUTTON, L"c");

  EXPECT_EQ(CSkinButton::FromBound(*skinned), skinned);
  EXPECT_EQ(CSkinButton::FromBound(plain_window), nullptr);
  EXPECT_EQ(CSkinButton::FromBound(unbound), nullptr);
  EXPECT_EQ(CSkinButton::FromBound(nullptr), nullptr);

  // A skin dropped while its window stays gives the window back its own
  // type and check.
  skinned->SetCheck(1);
  HWND window = *skinned;
  // Clearing buttons_ destroys the skinned object but not its window, so the window must get back
  // its original BS_AUTOCHECKBOX type and the check the object held.
  buttons_.clear();
  EXPECT_EQ(CSkinButton::FromBound(window), nullptr);
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
  EXPECT_EQ(SendMessageW(window, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// ---------------------------------------------------------------------------
// Check state: presses, dragging off, keys, the check messages.

class SkinButtonCheck : public SkinButtonHost {};

// For an auto check box, the press flips the check at once, while the click notice reaches the
// dialog only on release. Each completed press and release adds one click.
TEST_F(SkinButtonCheck, CheckBoxChangesOnThePressAndClicksOnTheRelease) {
  CSkinButton* box = Skinned(1004, BS_AUTOCHECKBOX, L"Restart", kCheckLine);
  const LPARAM centre = PointerOnCentre(*box);
  SendMessageW(*box, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  EXPECT_EQ(box->GetCheck(), 1);
  EXPECT_EQ(host_.Clicks(1004), 0);
  SendMessageW(*box, WM_LBUTTONUP, 0, centre);
  EXPECT_EQ(box->GetCheck(), 1);
  EXPECT_EQ(host_.Clicks(1004), 1);

  SendMessageW(*box, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  EXPECT_EQ(box->GetCheck(), 0);
  SendMessageW(*box, WM_LBUTTONUP, 0, centre);
  EXPECT_EQ(host_.Clicks(1004), 2);

  // A double click is a second press.
  SendMessageW(*box, WM_LBUTTONDBLCLK, MK_LBUTTON, centre);
  EXPECT_EQ(box->GetCheck(), 1);
  SendMessageW(*box, WM_LBUTTONUP, 0, centre);
  EXPECT_EQ(host_.Clicks(1004), 3);
}

// The press takes capture and checks the box. Moving 40 pixels past the corner while held must
// undo the check, release capture and clear the pushed state. The later release then produces no
// click.
TEST_F(SkinButtonCheck, DraggingOffAbandonsThePress) {
  CSkinButton* box = Skinned(1004, BS_AUTOCHECKBOX, L"Restart", kCheckLine);
  SendMessageW(*box, WM_LBUTTONDOWN, MK_LBUTTON, PointerOnCentre(*box));
  ASSERT_EQ(GetCapture(), box->GetSafeHwnd());
  EXPECT_EQ(box->GetCheck(), 1);

  RECT client{};
  GetClientRect(*box, &client);
  const LPARAM outside = PointerAt(*box, client.right + 40, client.bottom + 40);
  SendMessageW(*box, WM_MOUSEMOVE, MK_LBUTTON, outside);
  EXPECT_EQ(box->GetCheck(), 0);
  EXPECT_NE(GetCapture(), box->GetSafeHwnd());
  EXPECT_EQ(box->GetState() & BST_PUSHED, 0u);

  SendMessageW(*box, WM_LBUTTONUP, 0, outside);
  Pump();
  EXPECT_EQ(box->GetCheck(), 0);
  EXPECT_EQ(host_.Clicks(1004), 0);
}

// Each button is first set checked through SetCheck, then sent BM_SETCHECK, which returns 0 in
// every case. A push button ends with no check even after being told to check. BST_INDETERMINATE
// on an auto check box reads back as plain checked.
TEST_F(SkinButtonCheck, SetCheckDependsOnTheBehaviour) {
  struct Case {
    DWORD type;
    WPARAM value;
    int check;
  };
  const Case cases[] = {
      {BS_PUSHBUTTON, BST_CHECKED, 0},   {BS_AUTOCHECKBOX, BST_CHECKED, 1}, {BS_AUTOCHECKBOX, BST_INDETERMINATE, 1},
      {BS_AUTOCHECKBOX, BST_UNCHECKED, 0}, {BS_AUTORADIOBUTTON, BST_CHECKED, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // WS_GROUP puts each button in its own group, so checking the radio case clears none of the
    // earlier windows.
    CSkinButton* button = Skinned(1100, c.type | WS_GROUP, L"b", L"check");
    button->SetCheck(1);
    EXPECT_EQ(SendMessageW(*button, BM_SETCHECK, c.value, 0), 0);
    EXPECT_EQ(SendMessageW(*button, BM_GETCHECK, 0, 0), c.check);
    EXPECT_EQ(button->check(), c.check);
  }
}

// The native check set before binding must carry over into the object. Space toggles on key down
// only: a repeat, with bit 30 of lParam set, changes nothing until a key up has been seen.
TEST_F(SkinButtonCheck, SpaceTogglesAndNativeCheckIsTakenOver) {
  HWND window = AddButton(1004, BS_AUTOCHECKBOX, L"Restart");
  SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
  buttons_.push_back(std::make_unique<CSkinButton>());
  CSkinButton* box = buttons_.back().get();
  ASSERT_TRUE(box->SubclassWindow(window));
  EXPECT_EQ(box->GetCheck(), 1);

  SendMessageW(window, WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_EQ(box->GetCheck(), 0);
  SendMessageW(window, WM_KEYDOWN, VK_SPACE, 1 | (1 << 30));  // the key held: a repeat
  EXPECT_EQ(box->GetCheck(), 0);
  SendMessageW(window, WM_KEYUP, VK_SPACE, 1);
  SendMessageW(window, WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_EQ(box->GetCheck(), 1);
}

// ---------------------------------------------------------------------------
// Radio groups.

class SkinButtonRadio : public SkinButtonHost {};

// WS_GROUP starts a group, so ids 1201 to 1203 form one group and 1204 another. The test pumps
// between SetCheck and the reads, so clearing the other members does not have to happen within the
// call itself.
TEST_F(SkinButtonRadio, CheckingOneClearsTheOthersOfItsGroupOnly) {
  CSkinButton* first = Skinned(1201, BS_AUTORADIOBUTTON | WS_GROUP, L"a", L"check");
  CSkinButton* second = Skinned(1202, BS_AUTORADIOBUTTON, L"b", L"check");
  CSkinButton* third = Skinned(1203, BS_AUTORADIOBUTTON, L"c", L"check");
  CSkinButton* other_group = Skinned(1204, BS_AUTORADIOBUTTON | WS_GROUP, L"d", L"check");
  other_group->SetCheck(1);
  first->SetCheck(1);
  Pump();
  EXPECT_EQ(first->GetCheck(), 1);

  third->SetCheck(1);
  Pump();
  EXPECT_EQ(first->GetCheck(), 0);
  EXPECT_EQ(second->GetCheck(), 0);
  EXPECT_EQ(third->GetCheck(), 1);
  EXPECT_EQ(other_group->GetCheck(), 1);

  // A press checks a radio button at once; the completed click (and the
  // space bar) clears the others, as a user choosing one option expects.
  SendMessageW(*second, WM_LBUTTONDOWN, MK_LBUTTON, PointerOnCentre(*second));
  EXPECT_EQ(second->GetCheck(), 1);
  SendMessageW(*second, WM_LBUTTONUP, 0, PointerOnCentre(*second));
  Pump();
  EXPECT_EQ(third->GetCheck(), 0);
  EXPECT_EQ(second->GetCheck(), 1);
  SendMessageW(*first, WM_KEYDOWN, VK_SPACE, 0);
  // 0xC0000000 sets lParam bits 30 and 31, marking a key release after a press, as the system
  // reports one.
  SendMessageW(*first, WM_KEYUP, VK_SPACE, 0xC0000000);
  Pump();
  EXPECT_EQ(first->GetCheck(), 1);
  EXPECT_EQ(second->GetCheck(), 0);
  EXPECT_EQ(other_group->GetCheck(), 1);
}

// The first member is hidden and the last disabled, which GetNextDlgGroupItem passes over. A walk
// that starts at the hidden member therefore circles among the others and never returns to its
// start.
TEST_F(SkinButtonRadio, GroupWalkThatNeverComesBackEnds) {
  CSkinButton* hidden = Skinned(1201, BS_AUTORADIOBUTTON | WS_GROUP, L"a", L"check");
  CSkinButton* second = Skinned(1202, BS_AUTORADIOBUTTON, L"b", L"check");
  CSkinButton* third = Skinned(1203, BS_AUTORADIOBUTTON, L"c", L"check");
  CSkinButton* disabled = Skinned(1204, BS_AUTORADIOBUTTON, L"d", L"check");
  ShowWindow(*hidden, SW_HIDE);
  EnableWindow(*disabled, FALSE);
  second->SetCheck(1);
  third->SetCheck(1);
  Pump();

  // The premise: walking on from the hidden member circles among the
  // others without ever coming back to it.
  HWND current = *hidden;
  bool returned = false;
  // The walk is capped at 12 steps, and nullptr counts as an end, so the premise check itself
  // cannot hang.
  for (int step = 0; step < 12 && !returned; ++step) {
    current = GetNextDlgGroupItem(dialog_, current, FALSE);
    returned = current == hidden->GetSafeHwnd() || current == nullptr;
  }
  ASSERT_FALSE(returned);

  // Checking the member the walk never returns to must still clear the others and must not loop
  // forever.
  hidden->SetCheck(1);  // must come back
  Pump();
  EXPECT_EQ(hidden->GetCheck(), 1);
  EXPECT_EQ(second->GetCheck(), 0);
  EXPECT_EQ(third->GetCheck(), 0);
}

// ---------------------------------------------------------------------------
// Keys through the dialog's message loop.

class SkinButtonKeys : public SkinButtonHost {};

// IDOK is made the dialog's default with DM_SETDEFID. Enter on the focused skinned button must
// then send one command from that button, with its own id, and none for IDOK.
TEST_F(SkinButtonKeys, EnterClicksTheFocusedButtonNotTheDefaultOne) {
  HWND default_button = AddButton(IDOK, BS_DEFPUSHBUTTON, L"OK", 10, 100);
  SendMessageW(dialog_, DM_SETDEFID, IDOK, 0);
  CSkinButton* next = Skinned(1001, BS_PUSHBUTTON, L"Next", kCharLine);
  SetFocus(*next);
  ASSERT_EQ(GetFocus(), next->GetSafeHwnd());

  PostMessageW(*next, WM_KEYDOWN, VK_RETURN, 1);
  Pump();
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].id, 1001);
  EXPECT_EQ(host_.commands[0].from, next->GetSafeHwnd());
  EXPECT_EQ(host_.Clicks(IDOK), 0);

  // Enter on the native default button is still the dialog's business.
  SetFocus(default_button);
  PostMessageW(default_button, WM_KEYDOWN, VK_RETURN, 1);
  Pump();
  EXPECT_EQ(host_.Clicks(IDOK), 1);
}

// Over the client area the button answers WM_SETCURSOR itself, returning TRUE after setting the
// system hand cursor.
TEST_F(SkinButtonKeys, HandCursorOverTheButton) {
  CSkinButton* button = Skinned(1022, BS_PUSHBUTTON, L"x", kCloseLine);
  EXPECT_EQ(SendMessageW(*button, WM_SETCURSOR, reinterpret_cast<WPARAM>(button->GetSafeHwnd()),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

// ---------------------------------------------------------------------------
// Looks: what the screen shows of each state, against the skin pictures laid
// over the dialog's background the way the button lays them.

class SkinButtonLook : public SkinButtonHost {
 protected:
  // The pointer is parked before the base setup and again after teardown, so no hover or press
  // from one screenshot test carries into the next.
  void SetUp() override {
    testing_support::ParkMouse();
    SkinButtonHost::SetUp();
  }
  void TearDown() override {
    testing_support::ParkMouse();
    SkinButtonHost::TearDown();
  }

  // What the dialog's background picture shows under `window`.
  Image Background(const std::wstring& name, HWND window) const { return Crop(SkinPicture(name), InParent(window)); }

  // The centre is in client coordinates, as MoveMouse and HeldMouseButton take it.
  static POINT Centre(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right / 2, client.bottom / 2};
  }

  static ::testing::AssertionResult Looks(HWND window, const Image& expected, const std::string& label) {
    // GDI+ rounds its blending a little differently from the arithmetic here.
    testing_support::CompareOptions options;
    options.tolerance = 3;
    // The window is captured as the screen shows it, then compared with the composed picture
    // within a tolerance of 3.
    return testing_support::MatchesPicture(testing_support::CaptureWindow(window), expected, options, label);
  }
};

// The five pictures are given in state order, so pictures[state] is the one expected for that
// state. Each expected image is the background under the button with that picture blended at the
// top-left corner.
TEST_F(SkinButtonLook, GraphicsButtonShowsThePictureOfEachState) {
  const wchar_t* const pictures[] = {L"cut_wc_x_02.png", L"cut_wc_x_03.png", L"cut_wc_x_01.png", L"cut_wc_x_04.png",
                                     L"cut_wc_-03.png"};
  std::wstring line = L"graphics";
  for (const wchar_t* picture : pictures) line += std::wstring(L",") + picture;
  line += L",Close,420,8,zcut_03.bmp";
  CSkinButton* button = Skinned(1022, BS_PUSHBUTTON, L"x", line);
  const auto expected = [&](int state) {
    Image look = Background(L"zcut_03.bmp", *button);
    Blend(&look, SkinPicture(pictures[state]), 0, 0);
    return look;
  };

  EXPECT_TRUE(Looks(*button, expected(CSkinButton::kNormal), "normal"));
  ASSERT_TRUE(testing_support::MoveMouse(*button, Centre(*button)));
  EXPECT_TRUE(button->hovering());
  EXPECT_TRUE(Looks(*button, expected(CSkinButton::kHover), "hover"));
  {
    // The button is held down only while this object lives. Leaving the block releases it over the
    // button, which completes exactly one click.
    testing_support::HeldMouseButton held(*button, Centre(*button));
    EXPECT_TRUE(Looks(*button, expected(CSkinButton::kPressed), "pressed"));
  }
  EXPECT_EQ(host_.Clicks(1022), 1);
  testing_support::ParkMouse();
  EXPECT_FALSE(button->hovering());
  // Focus is given only after the pointer is parked, so the focus picture is not masked by hover.
  SetFocus(*button);
  EXPECT_TRUE(Looks(*button, expected(CSkinButton::kFocus), "focus"));
  EnableWindow(*button, FALSE);
  EXPECT_TRUE(Looks(*button, expected(CSkinButton::kDisabled), "disabled"));
}

TEST_F(SkinButtonLook, CheckBoxShowsThePictureOfEachState) {
  // No caption: the box over the background is all there is to see.
  CSkinButton* box = Skinned(1004, BS_AUTOCHECKBOX, L"", kCheckLine);
  const wchar_t* const pictures[] = {L"checkbox_z02.png", L"checkbox_z03.png", L"checkbox_z05.png",
                                     L"checkbox_z04.png", L"checkbox_z01.png"};
  const auto expected = [&](int state) {
    Image look = Background(L"nlvf_05_bg.bmp", *box);
    Blend(&look, SkinPicture(pictures[state]), 0, 0);
    return look;
  };

  EXPECT_TRUE(Looks(*box, expected(CSkinButton::kNormal), "normal"));
  SetFocus(*box);
  EXPECT_TRUE(Looks(*box, expected(CSkinButton::kFocus), "focus"));
  // The point (40, 8) is inside the button but right of the 16-wide box, so hovering the caption
  // area must also switch the picture.
  const POINT beside_box{40, 8};
  ASSERT_TRUE(testing_support::MoveMouse(*box, beside_box));
  EXPECT_TRUE(Looks(*box, expected(CSkinButton::kHover), "hover"));
  box->SetCheck(1);
  // Checked wins over the pointer being on it.
  EXPECT_TRUE(Looks(*box, expected(CSkinButton::kPressed), "checked-under-pointer"));
  testing_support::ParkMouse();
  EXPECT_TRUE(Looks(*box, expected(CSkinButton::kPressed), "checked"));
  EnableWindow(*box, FALSE);
  EXPECT_TRUE(Looks(*box, expected(CSkinButton::kDisabled), "disabled"));
}

// For a 98-wide button the caps are 12 wide: the left cap sits at 0, the right at 98 - 12 = 86,
// and the middle piece is stretched to 74 x 30 to fill 12 to 86.
TEST_F(SkinButtonLook, TextButtonFrameIsCapsAroundAStretchedMiddle) {
  CSkinButton* button = Skinned(3, BS_PUSHBUTTON, L"", kCharLine);
  Image look = Background(L"zcut_03.bmp", *button);
  Blend(&look, SkinPicture(L"lvf_button_left.png"), 0, 0);
  Blend(&look, SkinPicture(L"lvf_button_right.png"), 86, 0);
  Blend(&look, SkinPicture(L"lvf_button_mid.png", SIZE{74, 30}), 12, 0);
  EXPECT_TRUE(Looks(*button, look, "frame"));
}

// Each kind is captured once without a caption and once with "OK" at the same place. The two
// images must differ in more than 20 pixels.
TEST_F(SkinButtonLook, CaptionsAreDrawnWhateverTheFont) {
  // "Segoe UI" is missing under Wine: the caption must come out anyway.
  struct Case {
    const wchar_t* line;
    DWORD type;
  };
  const Case cases[] = {{kCharLine, BS_PUSHBUTTON}, {kCheckLine, BS_AUTOCHECKBOX}};
  for (const Case& c : cases) {
    CSkinButton* bare = Skinned(1100, c.type, L"", c.line);
    const Image without = testing_support::CaptureWindow(*bare);
    // The bare button's window is destroyed so the captioned one, with the same id and skin line,
    // is captured alone at that place.
    DestroyWindow(*bare);
    CSkinButton* captioned = Skinned(1100, c.type, L"OK", c.line);
    const Image with = testing_support::CaptureWindow(*captioned);
    ASSERT_EQ(with.width, without.width);
    const testing_support::Comparison difference = testing_support::CompareImages(with, without, {});
    EXPECT_GT(difference.differing, 20) << difference.Describe();
    DestroyWindow(*captioned);
  }
}

// The caption is wider than the 4 pixels left to the button, and the button is focused. The test
// only asks that at least one fully white pixel reaches the screen.
TEST_F(SkinButtonLook, ButtonTooSmallForAGlowStillShowsItsCaption) {
  CSkinButton* button = Skinned(3, BS_PUSHBUTTON, L"MMMMMMMM", kCharLine);
  // Narrower than its glow and its letters, it still shows part of them.
  SetWindowPos(*button, nullptr, 0, 0, 4, 30, SWP_NOMOVE | SWP_NOZORDER);
  SetFocus(*button);
  const Image look = testing_support::CaptureWindow(*button);
  ASSERT_EQ(look.width, 4);
  int white = 0;
  // Only the low 24 bits are compared, so the alpha byte of a captured pixel does not matter.
  for (uint32_t pixel : look.pixels) white += (pixel & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_GT(white, 0);
}


// ---------------------------------------------------------------------------
// What a screen reader learns, asked the way readers ask.

class SkinButtonAccessibility : public SkinButtonHost {
 protected:
  // com_ records whether CoInitialize succeeded, S_FALSE included, so TearDown balances only a
  // successful call.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SkinButtonHost::SetUp());
    com_ = SUCCEEDED(CoInitialize(nullptr));
  }
  void TearDown() override {
    SkinButtonHost::TearDown();
    if (com_) CoUninitialize();
  }

  // Role and state stay 0 and the name stays empty when a query fails, so a failed query shows up
  // as a mismatch in the test.
  struct Seen {
    std::wstring name;
    long role = 0;
    long state = 0;
  };

  // Asks through AccessibleObjectFromWindow on the client object, the way screen readers ask. Each
  // property is read for CHILDID_SELF, the returned name string is freed, and the object is
  // released before returning.
  static Seen Read(HWND window) {
    Seen seen;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&object))) ||
        !object) {
      ADD_FAILURE() << "no accessible object";
      return seen;
    }
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (SUCCEEDED(object->get_accName(self, &name)) && name) {
      seen.name = name;
      SysFreeString(name);
    }
    VARIANT value;
    VariantInit(&value);
    // A role or state counts only when it comes back as a VT_I4 value. The VARIANT is
    // re-initialised before each query.
    if (SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4) seen.role = value.lVal;
    VariantInit(&value);
    if (SUCCEEDED(object->get_accState(self, &value)) && value.vt == VT_I4) seen.state = value.lVal;
    object->Release();
    return seen;
  }

  bool com_ = false;
};

// The picture button must be named by its tooltip text "Close", not its window text "x". The
// disabled Next button must report itself unavailable, and the check box must report the check set
// by BM_SETCHECK.
TEST_F(SkinButtonAccessibility, EveryKindTellsItsNameRoleAndState) {
  CSkinButton* close = Skinned(1022, BS_PUSHBUTTON, L"x", kCloseLine);
  CSkinButton* next = Skinned(1, BS_PUSHBUTTON, L"Next", kCharLine);
  CSkinButton* box = Skinned(1004, BS_AUTOCHECKBOX, L"Desktop icon", kCheckLine);
  CSkinButton* option = Skinned(1005, BS_AUTORADIOBUTTON, L"Restart computer later.", kCheckLine);
  EnableWindow(next->GetSafeHwnd(), FALSE);
  SendMessageW(box->GetSafeHwnd(), BM_SETCHECK, BST_CHECKED, 0);

  // The picture button is named by what it does, not by its symbol.
  Seen seen = Read(close->GetSafeHwnd());
  EXPECT_EQ(seen.name, L"Close");
  EXPECT_EQ(seen.role, ROLE_SYSTEM_PUSHBUTTON);

  seen = Read(next->GetSafeHwnd());
  EXPECT_EQ(seen.name, L"Next");
  EXPECT_EQ(seen.role, ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_TRUE(seen.state & STATE_SYSTEM_UNAVAILABLE);

  seen = Read(box->GetSafeHwnd());
  EXPECT_EQ(seen.name, L"Desktop icon");
  EXPECT_EQ(seen.role, ROLE_SYSTEM_CHECKBUTTON);
  EXPECT_TRUE(seen.state & STATE_SYSTEM_CHECKED);
  EXPECT_FALSE(seen.state & STATE_SYSTEM_UNAVAILABLE);

  seen = Read(option->GetSafeHwnd());
  EXPECT_EQ(seen.role, ROLE_SYSTEM_RADIOBUTTON);
  EXPECT_FALSE(seen.state & STATE_SYSTEM_CHECKED);

  // The state is the button's at the moment it is asked.
  SendMessageW(box->GetSafeHwnd(), BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageW(option->GetSafeHwnd(), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_FALSE(Read(box->GetSafeHwnd()).state & STATE_SYSTEM_CHECKED);
  EXPECT_TRUE(Read(option->GetSafeHwnd()).state & STATE_SYSTEM_CHECKED);
}

}  // namespace
