#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorix::shell::win32 {

/// Points HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER of this process at private, empty
/// keys while it lives, so a test can make registrations without touching the real ones.
class PrivateRegistry {
 public:
  PrivateRegistry() {
    for (auto [root, name] : {std::pair{HKEY_LOCAL_MACHINE, L"Machine"}, std::pair{HKEY_CURRENT_USER, L"User"}}) {
      const std::wstring key = std::wstring(kParent) + L"\\" + name;
      RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
      HKEY stand_in = nullptr;
      if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &stand_in, nullptr) !=
          ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot create a private registry key";
        continue;
      }
      m_stand_ins.emplace_back(root, stand_in);
    }
    // Overridden one after the other: the second stand-in is opened under the real root.
    for (const auto& [root, stand_in] : m_stand_ins) EXPECT_EQ(RegOverridePredefKey(root, stand_in), ERROR_SUCCESS);
  }

  ~PrivateRegistry() {
    for (const auto& [root, stand_in] : m_stand_ins) {
      RegOverridePredefKey(root, nullptr);
      RegCloseKey(stand_in);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, kParent);
  }

  PrivateRegistry(const PrivateRegistry&) = delete;
  PrivateRegistry& operator=(const PrivateRegistry&) = delete;

  /// Sets the text value `name` of `key` under `root`, creating the key.
  static void set_text(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text) {
    EXPECT_EQ(RegSetKeyValueW(root, key.c_str(), name, REG_SZ, text.c_str(),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  /// Sets the DWORD value `name` of `key` under `root`, creating the key.
  static void set_number(HKEY root, const std::wstring& key, const wchar_t* name, DWORD number) {
    EXPECT_EQ(RegSetKeyValueW(root, key.c_str(), name, REG_DWORD, &number, sizeof(number)), ERROR_SUCCESS);
  }

 private:
  static constexpr const wchar_t* kParent = L"Software\\QuorixTests";
  std::vector<std::pair<HKEY, HKEY>> m_stand_ins;
};

}  // namespace quorix::shell::win32
