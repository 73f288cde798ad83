# Warnings for our own targets only (third-party sources such as googletest keep theirs).
# Every preset makes them errors, so that the code stays clean under -Wall -Wextra.
option(BRIVANA_WERROR "Treat warnings in our own code as errors" OFF)

function(brivana_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
    $<$<BOOL:${BRIVANA_WERROR}>:-Werror>)
endfunction()
