/*
 * Answers screen readers for an owner-drawn button by wrapping the system's standard accessible
 * object in a COM object of its own. That object gives its own name, role and checked state from a
 * ButtonAccessibility record and passes every other IAccessible and IDispatch call to the system
 * object unchanged. AnswerButtonObject creates the system object, hands one reference to a new
 * ButtonObject, and turns that object into a WM_GETOBJECT reply with LresultFromObject. The
 * wrapper then lives as long as a reader holds a reference, and it releases the system object when
 * it is destroyed.
 */
#include "skin/buttonaccessible.h"

#include <oleacc.h>

#include <new>
#include <utility>

#include "framework/handles.h"

// COM objects are destroyed by their own Release, never through the
// interface, which by design has no virtual destructor.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace skin {
namespace {

// True only for a VT_I4 variant holding CHILDID_SELF; any other variant type or child id gets the
// system's answers.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The system's object for the button, with three answers of our own. A
// button has no children, so CHILDID_SELF is the only child asked about.
class ButtonObject final : public IAccessible {
 public:
  // Takes over one reference to `system`, which the caller must have added beforehand, and keeps
  // its own copy of `what`.
  ButtonObject(HWND button, IAccessible* system, ButtonAccessibility what)
      : button_(button), system_(system), what_(std::move(what)) {}
  // A copy would share system_ and release it a second time, so copying is removed.
  ButtonObject(const ButtonObject&) = delete;
  ButtonObject& operator=(const ButtonObject&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    // All three interfaces are answered with the same pointer, since IAccessible derives from
    // IDispatch and IUnknown; one identity keeps repeated QueryInterface calls consistent.
    if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The count is changed with interlocked calls, so references taken and dropped on different
  // threads are not lost.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = ::InterlockedDecrement(&references_);
    // After the delete only the local `left` is read, never a member.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: the system object's type information; a reader that goes
  // through Invoke gets the system's answers.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return system_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return system_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return system_->GetIDsOfNames(id, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
    return system_->Invoke(member, id, locale, flags, params, result, exception, argument);
  }

  // IAccessible: ours
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    // An empty name falls back to the system, which names the button by its window text.
    if (!IsSelf(child) || what_.name.empty()) return system_->get_accName(child, name);
    *name = ::SysAllocString(what_.name.c_str());
    // SysAllocString gives null when it cannot allocate.
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    // A role of 0 means the skin has no role of its own for this button.
    if (!IsSelf(child) || what_.role == 0) return system_->get_accRole(child, role);
    role->vt = VT_I4;
    role->lVal = what_.role;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    // The system is asked first so that focus, availability and other bits are kept. For a
    // checkable button only the pressed and checked bits are replaced: FOCUSED|PRESSED with
    // BM_GETCHECK giving BST_UNCHECKED becomes FOCUSED alone.
    const HRESULT result = system_->get_accState(child, state);
    if (FAILED(result) || !IsSelf(child) || !what_.checkable || state->vt != VT_I4) return result;
    // The system reads the check of an owner-drawn button as a pushed look.
    state->lVal &= ~static_cast<LONG>(STATE_SYSTEM_PRESSED | STATE_SYSTEM_CHECKED);
    // BST_INDETERMINATE is not reported as checked; only BST_CHECKED sets the bit.
    if (::SendMessageW(button_, BM_GETCHECK, 0, 0) == BST_CHECKED) state->lVal |= STATE_SYSTEM_CHECKED;
    return result;
  }

  // IAccessible: the system's
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return system_->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return system_->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return system_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return system_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return system_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return system_->get_accHelp(child, help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return system_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return system_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return system_->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return system_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return system_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return system_->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    return system_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return system_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    return system_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return system_->accDoDefaultAction(child); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return system_->put_accName(child, name); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return system_->put_accValue(child, value);
  }

 private:
  // Private so that only Release can destroy the object; it gives back the system reference taken
  // over at construction.
  ~ButtonObject() { system_->Release(); }

  // Starts at 1 for the creator, whose reference AnswerButtonObject drops after LresultFromObject.
  LONG references_ = 1;
  HWND button_;
  IAccessible* system_;  // owned: released with this object
  ButtonAccessibility what_;
};

}  // namespace

LRESULT AnswerButtonObject(HWND button, WPARAM wparam, const ButtonAccessibility& what) {
  fw::ComPtr<IAccessible> system;
  // Any failure, including a success code with no object, ends with 0.
  if (FAILED(::CreateStdAccessibleObject(button, OBJID_CLIENT, IID_IAccessible, system.ReceiveVoid())) ||
      !system.Get()) {
    return 0;
  }
  IAccessible* inner = system.Get();
  inner->AddRef();  // the object below holds its own reference
  // The nothrow form yields null instead of throwing, so the extra reference taken above must be
  // given back here.
  auto* object = new (std::nothrow) ButtonObject(button, inner, what);
  if (!object) {
    inner->Release();
    return 0;
  }
  // The result holds its own reference when it succeeds; ours goes either way.
  const LRESULT result = ::LresultFromObject(IID_IAccessible, wparam, object);
  object->Release();
  // A failing LresultFromObject returns a negative HRESULT, which is mapped to 0 so that an error
  // code is never sent as the reply.
  return result < 0 ? 0 : result;
}

}  // namespace skin
