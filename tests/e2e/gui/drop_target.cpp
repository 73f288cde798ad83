// A window of the driver that takes OLE drops, as the platform's file manager does: it reads
// the CF_HDROP file list of whatever is dropped on it. The target is a plain structure with
// the platform's function table (C interface layout).
#define CINTERFACE
#define COBJMACROS
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <array>

#include "drop_target.h"

namespace driver {
namespace {

// Holds the drop target's state. The interface comes first, so the IDropTarget pointer that OLE
// hands back is also the Target's address; every reinterpret_cast below relies on that.
struct Target {
  IDropTarget target;
  LONG references;
  // Points at the caller's vector, set by CreateDropTarget. DropOf appends to it, so the vector
  // must outlive the window's registration.
  std::vector<std::string>* names;
};

HRESULT STDMETHODCALLTYPE QueryInterfaceOf(IDropTarget* self, REFIID iid, void** out) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    *out = self;
    IDropTarget_AddRef(self);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE AddRefOf(IDropTarget* self) {
  return static_cast<ULONG>(InterlockedIncrement(&reinterpret_cast<Target*>(self)->references));
}
ULONG STDMETHODCALLTYPE ReleaseOf(IDropTarget* self) {
  // The only Target is the static one below, whose count starts at 1, so a release only lowers the
  // count and nothing is freed.
  return static_cast<ULONG>(InterlockedDecrement(&reinterpret_cast<Target*>(self)->references));
}
// Entering and hovering both answer DROPEFFECT_COPY whatever the data is, so the source sees a
// copy target anywhere over the window.
HRESULT STDMETHODCALLTYPE DragEnterOf(IDropTarget*, IDataObject*, DWORD, POINTL, DWORD* effect) {
  *effect = DROPEFFECT_COPY;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE DragOverOf(IDropTarget*, DWORD, POINTL, DWORD* effect) {
  *effect = DROPEFFECT_COPY;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE DragLeaveOf(IDropTarget*) { return S_OK; }
HRESULT STDMETHODCALLTYPE DropOf(IDropTarget* self, IDataObject* data, DWORD, POINTL,
                                 DWORD* effect) {
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  // Data without an HGLOBAL file list is answered with DROPEFFECT_NONE but still S_OK, so the drop
  // ends and no name is recorded.
  if (FAILED(IDataObject_GetData(data, &format, &medium))) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
  // Passing 0xFFFFFFFF as the index makes DragQueryFileA return the number of files instead of
  // copying a name.
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::array<char, MAX_PATH> name{};
    // Each name goes into a zeroed buffer of MAX_PATH characters and is appended in the list's
    // order.
    DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size()));
    reinterpret_cast<Target*>(self)->names->emplace_back(name.data());
  }
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  *effect = DROPEFFECT_COPY;
  return S_OK;
}

IDropTargetVtbl functions = {QueryInterfaceOf, AddRefOf,   ReleaseOf, DragEnterOf,
                             DragOverOf,       DragLeaveOf, DropOf};

// One target is shared by every window this file creates; each CreateDropTarget call points it at
// that call's vector.
Target target{{&functions}, 1, nullptr};

}  // namespace

HWND CreateDropTarget(std::vector<std::string>& names, int x, int y, int width, int height) {
  // OLE has to be initialized on this thread before RegisterDragDrop is called.
  OleInitialize(nullptr);
  target.names = &names;
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "drop target",
                                WS_POPUP | WS_VISIBLE | WS_BORDER | SS_CENTER, x, y, width,
                                height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) return nullptr;
  // When registration fails, the window is destroyed and null is returned, so a caller never holds
  // a window that takes no drops.
  if (FAILED(RegisterDragDrop(window, &target.target))) {
    DestroyWindow(window);
    return nullptr;
  }
  return window;
}

void DestroyDropTarget(HWND window) {
  RevokeDragDrop(window);
  DestroyWindow(window);
}

}  // namespace driver
