# lintian on the package: any error fails the test; the other findings are printed.
file(GLOB debs ${FOLDER}/vexa-rds_${VERSION}_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${FOLDER}, found: ${debs}")
endif()
execute_process(COMMAND ${LINTIAN} --pedantic --display-info --fail-on error ${debs}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian found errors (status ${result}): ${err}")
endif()
# Notes of its own that the package has mended: a hardened build, the log's spelling.
foreach(tag hardening-no-bindnow hardening-no-fortify-functions "spelling-error-in-binary formated")
  string(FIND "${out}" "${tag}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "lintian notes ${tag} again")
  endif()
endforeach()
