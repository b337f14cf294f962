// A real combo box, for the tests that fill profile menus (CB_ADDSTRING) and
// read them back (CB_GETCOUNT, CB_GETLBTEXT). Windows need a display driver:
// such a program runs on a desktop of its own with Wine's null driver
// (cmake/wine-run.sh --desktop), where a message box would wait for
// a click. Included after the library's header, as a host may do.
#pragma once

#include <string>
#include <vector>

#include "library.h"
#include "tintex/tintex.h"

#include <windows.h>

// A drop-down list, unsorted, so that the entries keep the order they came in.
class ComboBox {
 public:
  ComboBox()
      : window_(CreateWindowA("COMBOBOX", "", WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 200, 200, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr)) {}
  ~ComboBox() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  ComboBox(const ComboBox&) = delete;
  ComboBox& operator=(const ComboBox&) = delete;

  HWND window() const { return window_; }
  void Add(const char* text) const { SendMessageA(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    const LRESULT count = SendMessageA(window_, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::string text(static_cast<size_t>(SendMessageA(window_, CB_GETLBTEXTLEN, i, 0)), '\0');
      SendMessageA(window_, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
      entries.push_back(text);
    }
    return entries;
  }

 private:
  HWND window_;
};

// What KuIccAppendProfileMenu adds to a box that holds "Host entry" (the
// library appends after it), or {"no combo box"}.
inline std::vector<std::string> AppendedEntries(const Library& library, const KuProfileSearchRecord& record) {
  ComboBox box;
  if (box.window() == nullptr) return {"no combo box: error " + std::to_string(GetLastError())};
  box.Add("Host entry");
  if (TINTEX_ENTRY(library, KuIccAppendProfileMenu)(box.window(), &record) != 0) return {"not 0"};
  std::vector<std::string> entries = box.Entries();
  if (entries.empty() || entries.front() != "Host entry") return {"the host's entry is gone"};
  entries.erase(entries.begin());
  return entries;
}
