// The editor's dialogs on Windows, the system's own: the Save-As dialog from the library's
// resources, the About box and the warnings as message boxes, and the shell for web pages.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cstring>

#include "platform/ModuleHandle.h"
#include "platform/SystemDialogs.h"

namespace {

constexpr int kSavePresetDialog = 1028;
constexpr int kNameField = 100;

// The dialog procedure gets no pointer to the editor: the name travels through this buffer, which
// is used only between the start and the end of one modal dialog on the window's thread (one
// buffer per thread: two instances' editors may run their dialogs on two threads).
thread_local char dialogName[systemdialogs::kMaxTypedName + 1];

HINSTANCE moduleOf(HWND owner) {
  // The owner is the frame's child window, created with the library's module: its template lives
  // there. Without an owner, the library's handle, or the module holding this code (tests).
  if (owner) return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
  if (hInstance) return static_cast<HINSTANCE>(hInstance);
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&moduleOf), &module);
  return module;
}

}  // namespace

/// The Save-As dialog's procedure. OK keeps the first 31 characters of the name field; Cancel,
/// Escape and the close box leave the buffer empty, and so does OK on an empty field: only the
/// buffer tells the two apart, never the dialog's result.
INT_PTR CALLBACK savePresetDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    // The OK button comes first in the tab order; the user expects to type the name at once.
    SetFocus(GetDlgItem(dialog, kNameField));
    return FALSE;  // focus set here
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wParam)) {
    case IDOK:
      dialogName[0] = 0;
      GetWindowTextA(GetDlgItem(dialog, kNameField), dialogName, sizeof dialogName);
      EndDialog(dialog, 1);
      return 1;
    case IDCANCEL:
      EndDialog(dialog, 1);
      return 0;
    default:
      return 0;
  }
}

namespace systemdialogs {

bool hasEditorWindowSystem() {
  return true;
}

bool hasNativeDialogs() {
  return true;
}

void runSavePresetDialog(void* ownerWindow, char* name) {
  name[0] = 0;
  HWND owner = static_cast<HWND>(ownerWindow);
  dialogName[0] = 0;
  DialogBoxParamA(moduleOf(owner), MAKEINTRESOURCEA(kSavePresetDialog), owner, savePresetDialogProc, 0);
  std::memcpy(name, dialogName, std::strlen(dialogName) + 1);
}

void showAboutBox(const char* text) {
  MessageBoxA(nullptr, text, "", MB_OK | MB_ICONINFORMATION);
}

void showMessageBox(void* ownerWindow, const char* caption, const char* text) {
  MessageBoxA(static_cast<HWND>(ownerWindow), text, caption ? caption : "", MB_OK | MB_ICONWARNING);
}

void openUrl(const char* url) {
  ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace systemdialogs
