// Test helper, run under Wine next to the client: prints the texts of every dialog
// window on the desktop and of its controls, one per line, so a test can read what the
// user would see. With --press-ok it then clicks the OK button of the dialog titled
// "Error", as the user would. Exit status: 0 when such a dialog was found, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
  return out;
}

std::wstring window_text(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring class_name(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

/// One line: the text with line breaks written as \n, so every control stays one line.
void print(const char* kind, const std::wstring& klass, const std::wstring& text) {
  std::string escaped;
  for (const char c : utf8(text)) {
    if (c == '\n')
      escaped += "\\n";
    else if (c != '\r')
      escaped += c;
  }
  std::printf("%s %s: %s\n", kind, utf8(klass).c_str(), escaped.c_str());
}

BOOL CALLBACK collect(HWND window, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(window);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const bool press_ok = argc > 1 && std::string(argv[1]) == "--press-ok";
  std::vector<HWND> top_level;
  EnumWindows(collect, reinterpret_cast<LPARAM>(&top_level));
  bool found = false;
  for (HWND window : top_level) {
    if (!IsWindowVisible(window) || class_name(window) != L"#32770") continue;
    print("dialog", class_name(window), window_text(window));
    std::vector<HWND> controls;
    EnumChildWindows(window, collect, reinterpret_cast<LPARAM>(&controls));
    HWND ok = nullptr;
    for (HWND control : controls) {
      print("control", class_name(control), window_text(control));
      if (class_name(control) == L"Button" && window_text(control) == L"OK") ok = control;
    }
    if (window_text(window) != L"Error") continue;
    found = true;
    if (press_ok && ok) SendMessageW(ok, BM_CLICK, 0, 0);
  }
  std::fflush(stdout);
  return found ? 0 : 1;
}
