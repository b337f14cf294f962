// Combo boxes are real combo-box windows; the list calls read their strings
// back with CB_GETLBTEXT.
#include "platform/win32/windows_api.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/platform.h"

namespace platform {
namespace {

// The strings read back per window: a deque keeps earlier answers in place.
std::mutex gReadMutex;
// Guarded by gReadMutex; each deque is indexed by list position and lives until
// DestroyListControl.
std::map<HWND, std::deque<std::string>> gRead;

HWND Window(WindowHandle control) { return static_cast<HWND>(control); }

}  // namespace

WindowHandle CreateListControl() {
  return ::CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0, 100, 100,
                           nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

void DestroyListControl(WindowHandle control) {
  if (control == nullptr) return;
  {
    std::lock_guard lock(gReadMutex);
    // Ends the life of the string pointers handed out for this window, and keeps a later window
    // that is given the same handle value from inheriting them.
    gRead.erase(Window(control));
  }
  ::DestroyWindow(Window(control));
}

intptr_t SendMessage(WindowHandle control, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (control == nullptr || !::IsWindow(Window(control))) return kCbErr;
  return ::SendMessageA(Window(control), message, wParam, lParam);
}

size_t ListControlCount(WindowHandle control) {
  if (control == nullptr || !::IsWindow(Window(control))) return 0;
  const LRESULT count = ::SendMessageA(Window(control), CB_GETCOUNT, 0, 0);
  // CB_ERR is negative and would turn into a huge size_t, so it counts as an empty list.
  return count > 0 ? static_cast<size_t>(count) : 0;
}

const char* ListControlString(WindowHandle control, size_t index) {
  if (index >= ListControlCount(control)) return nullptr;
  const LRESULT length = ::SendMessageA(Window(control), CB_GETLBTEXTLEN, index, 0);
  if (length < 0) return nullptr;
  // CB_GETLBTEXTLEN leaves out the NUL that CB_GETLBTEXT writes, hence the extra byte, which is
  // cut off again after the read.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  if (::SendMessageA(Window(control), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data())) < 0) return nullptr;
  text.resize(static_cast<size_t>(length));
  std::lock_guard lock(gReadMutex);
  std::deque<std::string>& read = gRead[Window(control)];
  // Growing a deque at its end does not move its elements, so pointers from earlier calls stay
  // valid. Asking for index 2 first also creates empty strings at 0 and 1.
  if (read.size() <= index) read.resize(index + 1);
  // An unchanged string is left alone, so its earlier pointer still holds; when the text at this
  // index has changed, the assignment may invalidate the pointer given out before.
  if (read[index] != text) read[index] = std::move(text);
  return read[index].c_str();
}

}  // namespace platform
