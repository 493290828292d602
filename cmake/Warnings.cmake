add_library(quorix_warnings INTERFACE)
add_library(quorix::warnings ALIAS quorix_warnings)
target_compile_options(quorix_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  # Designated initializers leave the remaining members at their defaults on purpose.
  -Wno-missing-field-initializers)

# The optimised builds are checked with warnings as errors: the optimiser's flow analysis
# finds what a debug build does not.
option(QUORIX_WARNINGS_AS_ERRORS "Fail the build on any compiler warning" OFF)
if(QUORIX_WARNINGS_AS_ERRORS)
  target_compile_options(quorix_warnings INTERFACE -Werror)
endif()
