# Every dependency comes from Debian's packages and is used header-only, so the same
# code builds for the Windows cross-build, where no prebuilt library is available.
if(CMAKE_CROSSCOMPILING AND WIN32)
  include(cmake/WindowsHostHeaders.cmake)
else()
  find_package(nlohmann_json 3.10 REQUIRED)
  find_package(Boost 1.81 REQUIRED COMPONENTS headers)
endif()
find_package(Threads REQUIRED)

add_library(quorix_deps INTERFACE)
add_library(quorix::deps ALIAS quorix_deps)
target_link_libraries(quorix_deps INTERFACE nlohmann_json::nlohmann_json Boost::headers Threads::Threads)
# Boost.Regex is header-only since 1.76; never look for a compiled library.
target_compile_definitions(quorix_deps INTERFACE BOOST_REGEX_NO_LIB BOOST_ALL_NO_LIB)
# Boost.Regex gives up on a match after this many states (its default is 100 million,
# about half a second): URL patterns match page-supplied URLs, which must not stall the
# host. Set for every target so that all code sees one definition of Boost's matcher.
target_compile_definitions(quorix_deps INTERFACE BOOST_REGEX_MAX_STATE_COUNT=10000000)
