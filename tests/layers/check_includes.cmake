# Compiles one-line sources against the include roots of each layer: a header of the layer
# itself or of one below must compile, a header of a layer above must not be found.
# Run by ctest with COMPILER, WORK_DIR and, per layer, <layer>_INCLUDES.
set(cases
  # layer                  header                                  found?
  "quorix_base base/url.hpp YES"
  "quorix_base access/check_call.hpp NO"
  "quorix_access access/check_call.hpp YES"
  "quorix_access context/app_context.hpp NO"
  "quorix_context context/app_context.hpp YES"
  "quorix_context bridge/http.hpp NO"
  "quorix_bridge bridge/dispatcher.hpp YES"
  "quorix_bridge opener/opener_plugin.hpp NO"
  "quorix_opener opener/opener_plugin.hpp YES"
  "quorix_opener shell/application.hpp NO"
  "quorix_shell shell/application.hpp YES"
  "quorix_shell shell/headless/backend.hpp NO"
  "quorix_shell_headless shell/headless/backend.hpp YES"
  "quorix_shell_headless src/startup.hpp NO")

file(MAKE_DIRECTORY ${WORK_DIR})
set(failures "")
foreach(case IN LISTS cases)
  separate_arguments(case)
  list(GET case 0 layer)
  list(GET case 1 header)
  list(GET case 2 found)
  set(flags)
  foreach(directory IN LISTS ${layer}_INCLUDES)
    list(APPEND flags -I${directory})
  endforeach()
  set(source ${WORK_DIR}/include_check.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${source}
                  RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
  string(FIND "${errors}" "${header}: No such file" missing)
  if(found AND NOT status EQUAL 0)
    string(APPEND failures "${layer} cannot include its own or a lower layer's ${header}:\n${errors}\n")
  elseif(NOT found AND (status EQUAL 0 OR missing EQUAL -1))
    string(APPEND failures "${layer} includes ${header} of a layer above it (status ${status}):\n${errors}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
