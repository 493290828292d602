#pragma once
// For a test program whose fakes implement whole runtime interfaces: every placeholder
// slot of shell/win32/webview2_abi.hpp gets a body that answers E_NOTIMPL. The program
// includes this first in every one of its files (-include), so that all of them, the
// client's own code under test included, see one definition of each interface.

#include <windows.h>

#define QUORIX_WEBVIEW2_UNUSED \
  { return E_NOTIMPL; }
