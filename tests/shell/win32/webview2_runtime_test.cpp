#ifdef _WIN32
#include "shell/win32/webview2_runtime.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace quorix::shell::win32 {
namespace {

constexpr const wchar_t* kClient = L"Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

/// Points HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER of this process at private, empty
/// keys for one test, so registrations can be made without touching the real ones.
class RuntimeRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() / "quorix-webview2-runtime-test";
    std::filesystem::remove_all(m_folder);
    for (auto [root, name] : {std::pair{HKEY_LOCAL_MACHINE, L"Machine"}, std::pair{HKEY_CURRENT_USER, L"User"}}) {
      const std::wstring key = std::wstring(L"Software\\QuorixTests\\") + name;
      RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
      HKEY stand_in = nullptr;
      ASSERT_EQ(
          RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &stand_in, nullptr),
          ERROR_SUCCESS);
      m_stand_ins.emplace_back(root, stand_in);
    }
    // Overridden one after the other: the second stand-in is opened under the real root.
    for (const auto& [root, stand_in] : m_stand_ins) ASSERT_EQ(RegOverridePredefKey(root, stand_in), ERROR_SUCCESS);
  }

  void TearDown() override {
    for (const auto& [root, stand_in] : m_stand_ins) {
      RegOverridePredefKey(root, nullptr);
      RegCloseKey(stand_in);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QuorixTests");
    std::filesystem::remove_all(m_folder);
  }

  /// Registers a runtime of `version` installed in <temp>/<install>, with or without
  /// its library on disk. Returns the library's path.
  std::filesystem::path register_runtime(HKEY root, const wchar_t* prefix, const std::wstring& version,
                                         const std::wstring& install, bool with_library = true) {
    const auto location = m_folder / install;
    const auto library = location / version / L"EBWebView" / L"x64" / L"EmbeddedBrowserWebView.dll";
    if (with_library) {
      std::filesystem::create_directories(library.parent_path());
      std::ofstream(library) << "stand-in";
    }
    const std::wstring key = std::wstring(prefix) + kClient;
    EXPECT_EQ(RegSetKeyValueW(root, key.c_str(), L"pv", REG_SZ, version.c_str(),
                              static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    const std::wstring folder = location.wstring();
    EXPECT_EQ(RegSetKeyValueW(root, key.c_str(), L"location", REG_SZ, folder.c_str(),
                              static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    return library;
  }

  std::filesystem::path m_folder;
  std::vector<std::pair<HKEY, HKEY>> m_stand_ins;
};

TEST_F(RuntimeRegistry, FindsNothingWhereNoRuntimeIsRegistered) { EXPECT_FALSE(find_webview2_runtime()); }

TEST_F(RuntimeRegistry, FindsAPerUserRuntimeAndItsLibrary) {
  const auto library = register_runtime(HKEY_CURRENT_USER, L"Software\\", L"120.0.2210.91", L"user");
  const auto runtime = find_webview2_runtime();
  ASSERT_TRUE(runtime);
  EXPECT_EQ(runtime->version, L"120.0.2210.91");
  EXPECT_EQ(runtime->library, library);
}

TEST_F(RuntimeRegistry, PrefersTheMachineWideRuntime) {
  register_runtime(HKEY_CURRENT_USER, L"Software\\", L"120.0.2210.91", L"user");
  const auto library = register_runtime(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\", L"119.0.2151.97", L"machine");
  const auto runtime = find_webview2_runtime();
  ASSERT_TRUE(runtime);
  EXPECT_EQ(runtime->library, library);
}

TEST_F(RuntimeRegistry, PassesOverUninstalledAndIncompleteRegistrations) {
  register_runtime(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\", L"0.0.0.0", L"uninstalled");
  register_runtime(HKEY_LOCAL_MACHINE, L"SOFTWARE\\", L"119.0.2151.97", L"deleted", false);
  EXPECT_FALSE(find_webview2_runtime());
  const auto library = register_runtime(HKEY_CURRENT_USER, L"Software\\WOW6432Node\\", L"120.0.2210.91", L"user");
  const auto runtime = find_webview2_runtime();
  ASSERT_TRUE(runtime);
  EXPECT_EQ(runtime->library, library);
}

TEST_F(RuntimeRegistry, ReportsALibraryThatIsNoRuntime) {
  const auto runtime = WebView2Runtime{L"1.0", register_runtime(HKEY_CURRENT_USER, L"Software\\", L"1.0", L"fake")};
  const auto loaded = load_webview2_runtime(runtime);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().rfind("cannot load the WebView2 Runtime: ", 0), 0u) << loaded.error();
}

}  // namespace
}  // namespace quorix::shell::win32
#endif
