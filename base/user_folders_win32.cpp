#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>

#include "base/user_folders.hpp"

namespace quorix {
namespace {

struct CoTaskMemDeleter {
  void operator()(wchar_t* text) const noexcept { CoTaskMemFree(text); }
};

}  // namespace

std::optional<std::filesystem::path> local_app_data_folder() {
  wchar_t* raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &raw);
  // The buffer must be freed even when the call fails.
  const std::unique_ptr<wchar_t, CoTaskMemDeleter> folder(raw);
  if (FAILED(result) || !folder) return std::nullopt;
  return std::filesystem::path(folder.get());
}

}  // namespace quorix
