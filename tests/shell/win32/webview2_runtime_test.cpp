#include "shell/win32/webview2_runtime.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <vector>

#include "tests/shell/win32/private_registry.hpp"

namespace quorix::shell::win32 {
namespace {

constexpr const wchar_t* kClient = L"Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr const wchar_t* kClientState = L"Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

/// Where a registration says the runtime's files are.
enum class Folder {
  location,      // "location" under Clients: the install folder
  client_state,  // only "EBWebView" under ClientState: the EBWebView folder
  none,          // neither
};

/// How a registration writes its paths: as the runtime's installer does, or pointing
/// somewhere its folder does not name.
enum class Paths {
  as_installed,
  absolute_version,  // "pv" is a path of its own, which would replace the install folder
  relative_folder,   // the folder relative to the current one (the test's folder)
};

/// One runtime registration, installed in <temp>/<install>/<version>/EBWebView.
struct Registration {
  HKEY root;
  const wchar_t* prefix;
  std::wstring version;
  const wchar_t* install;
  Folder folder = Folder::location;
  bool with_library = true;
  Paths paths = Paths::as_installed;
};

struct Case {
  const char* name;
  std::vector<Registration> registrations;
  /// The registration whose library is found; nullopt for none.
  std::optional<std::size_t> found;
};

const Registration kUser{HKEY_CURRENT_USER, L"Software\\", L"120.0.2210.91", L"user"};
const Registration kMachine{HKEY_LOCAL_MACHINE, L"SOFTWARE\\", L"119.0.2151.97", L"machine"};
const Registration kMachine32{HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\", L"118.0.2088.76", L"machine32"};

Registration with(Registration registration, auto&& change) {
  change(registration);
  return registration;
}

const Case kCases[] = {
    {"NothingRegistered", {}, std::nullopt},
    {"PerUser", {kUser}, 0},
    {"PerMachine", {kMachine}, 0},
    {"PerMachineIn32BitView", {kMachine32}, 0},
    {"MachineBeforeUser", {kUser, kMachine}, 1},
    {"Machine32BitViewFirst", {kMachine, kMachine32}, 1},
    {"UninstalledVersionPassedOver", {with(kMachine, [](auto& r) { r.version = L"0.0.0.0"; }), kUser}, 1},
    {"EmptyVersionPassedOver", {with(kMachine, [](auto& r) { r.version = L""; }), kUser}, 1},
    {"MissingLibraryPassedOver", {with(kMachine, [](auto& r) { r.with_library = false; }), kUser}, 1},
    {"EBWebViewWhereLocationIsAbsent", {with(kUser, [](auto& r) { r.folder = Folder::client_state; })}, 0},
    {"NeitherLocationNorEBWebView", {with(kUser, [](auto& r) { r.folder = Folder::none; })}, std::nullopt},
    {"EBWebViewWithoutItsLibrary",
     {with(kMachine,
           [](auto& r) {
             r.folder = Folder::client_state;
             r.with_library = false;
           })},
     std::nullopt},
    // The registry's texts become parts of the path of a library the client loads: only a
    // version and an absolute folder pass, and the next registration is tried.
    {"VersionThatLeavesTheInstallFolder", {with(kMachine, [](auto& r) { r.version = L"..\\119.0.2151.97"; }), kUser},
     1},
    {"VersionWithOtherCharacters", {with(kMachine, [](auto& r) { r.version = L"119.0.2151.97-beta"; }), kUser}, 1},
    {"VersionThatIsAPath", {with(kMachine, [](auto& r) { r.paths = Paths::absolute_version; }), kUser}, 1},
    {"RelativeLocation", {with(kMachine, [](auto& r) { r.paths = Paths::relative_folder; }), kUser}, 1},
    {"RelativeEBWebView",
     {with(kMachine,
           [](auto& r) {
             r.folder = Folder::client_state;
             r.paths = Paths::relative_folder;
           }),
      kUser},
     1},
};

class RuntimeLookup : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() / "quorix-webview2-runtime-test";
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    m_started_in = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);
  }
  void TearDown() override {
    std::filesystem::current_path(m_started_in);
    std::filesystem::remove_all(m_folder);
  }

  /// Makes `registration` in the private registry (and its library on disk, if it has
  /// one). Returns the library's path.
  std::filesystem::path make(const Registration& registration) {
    const auto install = m_folder / registration.install;
    const std::wstring version = registration.paths == Paths::absolute_version ? (m_folder / L"elsewhere").wstring()
                                                                               : registration.version;
    const auto ebwebview = install / version / L"EBWebView";
    const auto library = ebwebview / L"x64" / L"EmbeddedBrowserWebView.dll";
    std::filesystem::create_directories(install);
    if (registration.with_library) {
      std::filesystem::create_directories(library.parent_path());
      std::ofstream(library) << "stand-in";
    }
    const auto written = [&](const std::filesystem::path& folder) {
      return registration.paths == Paths::relative_folder ? folder.lexically_relative(m_folder).wstring()
                                                          : folder.wstring();
    };
    const std::wstring prefix = registration.prefix;
    PrivateRegistry::set_text(registration.root, prefix + kClient, L"pv", version);
    if (registration.folder == Folder::location) {
      PrivateRegistry::set_text(registration.root, prefix + kClient, L"location", written(install));
    } else if (registration.folder == Folder::client_state) {
      PrivateRegistry::set_text(registration.root, prefix + kClientState, L"EBWebView", written(ebwebview));
    }
    return library;
  }

  PrivateRegistry m_registry;
  std::filesystem::path m_folder;
  std::filesystem::path m_started_in;
};

TEST_P(RuntimeLookup, FindsTheRuntimeMicrosoftsLoaderWould) {
  const Case& c = GetParam();
  std::vector<std::filesystem::path> libraries;
  for (const auto& registration : c.registrations) libraries.push_back(make(registration));
  const auto runtime = find_webview2_runtime();
  if (!c.found) {
    EXPECT_FALSE(runtime) << runtime->library;
    return;
  }
  ASSERT_TRUE(runtime);
  EXPECT_EQ(runtime->version, c.registrations[*c.found].version);
  EXPECT_EQ(runtime->library, libraries[*c.found]);
}

INSTANTIATE_TEST_SUITE_P(Registrations, RuntimeLookup, ::testing::ValuesIn(kCases),
                         [](const auto& registrations) { return std::string(registrations.param.name); });

TEST(RuntimeLoading, ReportsALibraryThatIsNoRuntime) {
  const auto library = std::filesystem::temp_directory_path() / "quorix-not-a-runtime.dll";
  std::ofstream(library) << "stand-in";
  const auto loaded = load_webview2_runtime(WebView2Runtime{L"1.0", library});
  std::filesystem::remove(library);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().rfind("cannot load the WebView2 Runtime: ", 0), 0u) << loaded.error();
}

}  // namespace
}  // namespace quorix::shell::win32
