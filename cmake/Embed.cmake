# quorix_embed_text(<target> <symbol> <file>)
# Call it from cmake/GeneratedSources.cmake: a custom command must sit in the directory
# of the target that compiles its output.
# Compiles <file> into <target> as `extern const std::string_view <symbol>`, declared in
# the generated header embedded/<symbol>.hpp. The bytes are written as a hex array, so
# no content of the file can end the literal early.
function(quorix_embed_text target symbol file)
  set(out_dir ${PROJECT_BINARY_DIR}/generated/embedded)
  set(header ${out_dir}/${symbol}.hpp)
  set(source ${out_dir}/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -DSYMBOL=${symbol} -DINPUT=${file} -DHEADER=${header} -DSOURCE=${source}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${symbol}")
  target_sources(${target} PRIVATE ${source} ${header})
endfunction()
