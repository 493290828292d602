add_library(quorix_warnings INTERFACE)
add_library(quorix::warnings ALIAS quorix_warnings)
target_compile_options(quorix_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  # Designated initializers leave the remaining members at their defaults on purpose.
  -Wno-missing-field-initializers)
