// List objects standing in for combo boxes: they record the strings added
// with CB_ADDSTRING so that callers (and tests) can read them back.
#include <deque>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/posix/handle_table.h"
#include "platform/posix/last_error.h"

namespace platform {
namespace {

struct ListControl {
  std::deque<std::string> strings;  // a deque keeps earlier strings in place as it grows
};

constinit posix::HandleTable<ListControl> gControls{posix::HandleKind::kListControl};

uintptr_t Id(WindowHandle control) { return reinterpret_cast<uintptr_t>(control); }

}  // namespace

WindowHandle CreateListControl() { return reinterpret_cast<WindowHandle>(gControls.Make()); }

void DestroyListControl(WindowHandle control) { gControls.Remove(Id(control)); }

intptr_t SendMessage(WindowHandle control, uint32_t message, uintptr_t /*wParam*/, intptr_t lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  if (message != kCbAddString || text == nullptr) return kCbErr;
  return gControls.With(Id(control), [text](ListControl* list) -> intptr_t {
    if (list == nullptr) return kCbErr;
    return posix::AnswerOutOfMemory(kCbErrSpace, [&] {
      list->strings.emplace_back(text);
      return static_cast<intptr_t>(list->strings.size() - 1);
    });
  });
}

size_t ListControlCount(WindowHandle control) {
  return gControls.With(Id(control), [](ListControl* list) { return list != nullptr ? list->strings.size() : 0; });
}

const char* ListControlString(WindowHandle control, size_t index) {
  return gControls.With(Id(control), [index](ListControl* list) -> const char* {
    if (list == nullptr || index >= list->strings.size()) return nullptr;
    return list->strings[index].c_str();
  });
}

}  // namespace platform
