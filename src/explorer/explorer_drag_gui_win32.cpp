// Dragging the selected file out of the explorer into another program. A file-drop block
// posted across processes does not reach programs on NT-based systems, so the drag goes
// through the platform's OLE drag and drop: a data object offering the extracted file as
// CF_HDROP and a drop source that shows where it goes in the status bar. The two objects
// are plain structures with the platform's function tables (C interface layout).
#define CINTERFACE
#define COBJMACROS
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "explorer/commands.h"
#include "explorer/explorer_gui_win32.h"
#include "explorer/model.h"
#include "platform/drop_block.h"
#include "shell/gui_win32.h"

namespace gui {
namespace {

// Status text while dragging; %s takes the target window's title, which is empty when no window is
// under the cursor.
constexpr const char* kSendTo = "Send to :%s";
// Cursor resources loaded from the program's module; one that fails to load stays null and
// GiveFeedback then asks for the default cursors.
constexpr const char* kSingleCursor = "DRPFIL_SINGLE";
constexpr const char* kNotAllowedCursor = "DRPFIL_NOTALLOWED";

// The interface must stay the first member: the IDataObject pointer OLE passes back is cast
// straight to DragData to reach the count and the block.
struct DragData {
  IDataObject object;
  LONG references;
  std::vector<std::uint8_t> block;  // the file-drop block of the dragged file
};

// Laid out like DragData, with the interface first, so an IDropSource pointer can be cast back to
// DragSource.
struct DragSource {
  IDropSource source;
  LONG references;
  HCURSOR single;
  HCURSOR not_allowed;
};

// The one format offered: a CF_HDROP block in global memory, whole content, every index (-1).
FORMATETC DropFormat() {
  return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// A request passes when its medium flags include TYMED_HGLOBAL among others, so a query for
// HGLOBAL or a stream is still answered with global memory.
bool IsDropFormat(const FORMATETC* format) {
  return format != nullptr && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) &&
         format->dwAspect == DVASPECT_CONTENT;
}

// The first window under the cursor, climbing its parents, that accepts dropped files, or
// the top-most one.
HWND DropWindowAt(POINT at) {
  HWND window = WindowFromPoint(at);
  while (window != nullptr) {
    if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return window;
    HWND parent = GetParent(window);
    // A window with no parent is returned even when it does not accept files, so the title shown
    // is at least the top-level window's.
    if (parent == nullptr) return window;
    window = parent;
  }
  return nullptr;
}

// --- The data object -------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE DataQueryInterface(IDataObject* self, REFIID iid, void** out) {
  // Hands out the same pointer for both interfaces and adds a reference, as COM requires of a
  // successful query.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
    *out = self;
    IDataObject_AddRef(self);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE DataAddRef(IDataObject* self) {
  return static_cast<ULONG>(InterlockedIncrement(&reinterpret_cast<DragData*>(self)->references));
}
// The object lives on the dragging function's stack; the count only tells who still holds it.
ULONG STDMETHODCALLTYPE DataRelease(IDataObject* self) {
  return static_cast<ULONG>(InterlockedDecrement(&reinterpret_cast<DragData*>(self)->references));
}
// Each call makes a fresh copy of the block; with pUnkForRelease null the receiver owns the memory
// and frees it itself.
HRESULT STDMETHODCALLTYPE DataGetData(IDataObject* self, FORMATETC* format, STGMEDIUM* medium) {
  if (!IsDropFormat(format)) return DV_E_FORMATETC;
  const auto& block = reinterpret_cast<DragData*>(self)->block;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, block.size());
  if (memory == nullptr) return E_OUTOFMEMORY;
  std::memcpy(GlobalLock(memory), block.data(), block.size());
  GlobalUnlock(memory);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = memory;
  medium->pUnkForRelease = nullptr;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE DataGetDataHere(IDataObject*, FORMATETC*, STGMEDIUM*) {
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE DataQueryGetData(IDataObject*, FORMATETC* format) {
  return IsDropFormat(format) ? S_OK : DV_E_FORMATETC;
}
// The output's device pointer is cleared before reporting that no canonical form is given, as the
// interface requires.
HRESULT STDMETHODCALLTYPE DataCanonical(IDataObject*, FORMATETC*, FORMATETC* out) {
  out->ptd = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE DataSetData(IDataObject*, FORMATETC*, STGMEDIUM*, BOOL) {
  return E_NOTIMPL;
}
// Only the get direction is listed, through the shell's standard enumerator holding the single
// CF_HDROP format.
HRESULT STDMETHODCALLTYPE DataEnumFormats(IDataObject*, DWORD direction, IEnumFORMATETC** out) {
  if (direction != DATADIR_GET) return E_NOTIMPL;
  FORMATETC format = DropFormat();
  return SHCreateStdEnumFmtEtc(1, &format, out);
}
HRESULT STDMETHODCALLTYPE DataAdvise(IDataObject*, FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT STDMETHODCALLTYPE DataUnadvise(IDataObject*, DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT STDMETHODCALLTYPE DataEnumAdvise(IDataObject*, IEnumSTATDATA**) {
  return OLE_E_ADVISENOTSUPPORTED;
}

// Entries must follow the member order of IDataObjectVtbl, since the C layout fills the table by
// position.
IDataObjectVtbl data_functions = {DataQueryInterface, DataAddRef,      DataRelease,
                                  DataGetData,        DataGetDataHere, DataQueryGetData,
                                  DataCanonical,      DataSetData,     DataEnumFormats,
                                  DataAdvise,         DataUnadvise,    DataEnumAdvise};

// --- The drop source -------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE SourceQueryInterface(IDropSource* self, REFIID iid, void** out) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
    *out = self;
    IDropSource_AddRef(self);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE SourceAddRef(IDropSource* self) {
  return static_cast<ULONG>(InterlockedIncrement(&reinterpret_cast<DragSource*>(self)->references));
}
ULONG STDMETHODCALLTYPE SourceRelease(IDropSource* self) {
  return static_cast<ULONG>(InterlockedDecrement(&reinterpret_cast<DragSource*>(self)->references));
}
// DoDragDrop calls this over and over: Escape cancels, a released left button drops, and otherwise
// the window under the cursor is named in status part 0.
HRESULT STDMETHODCALLTYPE SourceQueryContinueDrag(IDropSource*, BOOL escape, DWORD keys) {
  if (escape) return DRAGDROP_S_CANCEL;
  if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
  POINT at{};
  GetCursorPos(&at);
  // Zeroed, so when no window is found or it has no title the status reads the prefix alone; 300
  // bytes leave room for a full 255-character title.
  std::array<char, 256> title{};
  if (HWND target = DropWindowAt(at))
    GetWindowTextA(target, title.data(), static_cast<int>(title.size()));
  std::array<char, 300> status{};
  std::snprintf(status.data(), status.size(), kSendTo, title.data());
  SetExplorerStatus(0, status.data());
  return S_OK;
}
// The not-allowed cursor is shown while the target refuses, the single-file cursor otherwise.
HRESULT STDMETHODCALLTYPE SourceGiveFeedback(IDropSource* self, DWORD effect) {
  const auto* source = reinterpret_cast<DragSource*>(self);
  HCURSOR cursor = effect == DROPEFFECT_NONE ? source->not_allowed : source->single;
  if (cursor == nullptr) return DRAGDROP_S_USEDEFAULTCURSORS;
  SetCursor(cursor);
  return S_OK;
}

IDropSourceVtbl source_functions = {SourceQueryInterface, SourceAddRef, SourceRelease,
                                    SourceQueryContinueDrag, SourceGiveFeedback};

}  // namespace

// Extracts the selected file before the drag starts and offers its path; false for a non-file
// item, for a press released without a drag, or for a failed extraction (empty path). Both objects
// live on this stack, and DoDragDrop returns only when the drag ends, so they outlive every use
// OLE makes of them.
bool DragSelectedOut(HWND window) {
  if (!explorer::IsFileItem(explorer_window.model, explorer_window.model.selection)) return false;
  POINT at{};
  GetCursorPos(&at);
  if (!DragDetect(window, at)) return false;
  const std::string path = explorer::ExtractForUse(explorer_window.commands, explorer_window.model);
  if (path.empty()) return false;
  // Counts start at 1 for this function's own hold; Release never frees, so OLE's releases only
  // lower the count.
  DragData data{{&data_functions}, 1, host::BuildDropBlock({path})};
  DragSource source{{&source_functions}, 1,
                    LoadCursorA(windows.hInst, kSingleCursor),
                    LoadCursorA(windows.hInst, kNotAllowedCursor)};
  DWORD effect = DROPEFFECT_NONE;
  // Only copying is offered, so a target may take a copy but not move the extracted file; the
  // returned effect is not used.
  DoDragDrop(&data.object, &source.source, DROPEFFECT_COPY, &effect);
  // Puts back the extraction status over the last "Send to" text, whether the drag dropped or was
  // cancelled.
  SetExplorerStatus(0, explorer::ExtractionStatus(explorer_window.commands, explorer_window.model));
  return true;
}

}  // namespace gui
