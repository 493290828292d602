# The optimised Linux client is built with the protections Debian builds its own
# packages with: string and memory functions checked against the sizes the compiler
# knows, a stack protector in functions with arrays, and a relocation table made
# read-only before the program starts (every symbol bound at load).
if(WIN32)
  return()
endif()
set(release $<CONFIG:Release>)
add_compile_definitions($<${release}:_FORTIFY_SOURCE=2>)
add_compile_options($<${release}:-fstack-protector-strong>)
add_link_options($<${release}:LINKER:-z,relro,-z,now>)
