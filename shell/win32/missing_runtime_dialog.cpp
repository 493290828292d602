#include "shell/win32/missing_runtime_dialog.hpp"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "base/win32_function.hpp"

namespace quorix::shell::win32 {
namespace {

/// comctl32 version 6, which the executable's manifest selects, has the task dialog. It
/// is looked up by a plain LoadLibrary, which honours the manifest's side-by-side
/// choice, so that a process without that manifest still starts.
using TaskDialogIndirectFunction = HRESULT WINAPI(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

std::wstring dialog_content() {
  const std::wstring url = kWebView2DownloadUrl;
  return L"Could not find the WebView2 Runtime.\n\n"
         L"Make sure it is installed or download it from <A HREF=\"" +
         url + L"\">" + url +
         L"</A>\n\n"
         L"You may have it installed on another user account, but it is not available for this one.";
}

HRESULT CALLBACK on_dialog_event(HWND, UINT notification, WPARAM, LPARAM lparam, LONG_PTR) noexcept {
  if (notification == TDN_HYPERLINK_CLICKED) {
    ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(lparam), nullptr, nullptr, SW_SHOWNORMAL);
  }
  return S_OK;  // S_OK after a link click keeps the dialog open
}

}  // namespace

void show_missing_runtime_dialog() noexcept {
  auto* task_dialog =
      quorix::win32::module_function<TaskDialogIndirectFunction>(LoadLibraryW(L"comctl32.dll"), "TaskDialogIndirect");
  if (!task_dialog) return;  // nothing to show it with; the failure still reaches standard error
  const std::wstring content = dialog_content();
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = nullptr;
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = L"Error";
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = content.c_str();
  config.pfCallback = on_dialog_event;
  task_dialog(&config, nullptr, nullptr, nullptr);
}

}  // namespace quorix::shell::win32
