# Checks the includes of every domain folder (`<folder>/domain/`) against the order of
# cmake/DomainLayers.cmake: a domain file may include its own folder, core/domain and the
# domains its folder's line names; never a Qt header, and nothing of the program's Qt
# side (app/, device/ComPort.h, ...). Prints every include against that order and fails
# when there is one. Run as a script:
#
#   cmake -DVEXA_SOURCE_DIR=<source tree> -P cmake/CheckDomainIncludes.cmake
#
# VEXA_DOMAIN_LAYERS_FILE names another table (the check's own tests use one).
cmake_minimum_required(VERSION 3.25)

if(NOT VEXA_SOURCE_DIR)
  message(FATAL_ERROR "CheckDomainIncludes: set VEXA_SOURCE_DIR to the source tree")
endif()
if(NOT VEXA_DOMAIN_LAYERS_FILE)
  set(VEXA_DOMAIN_LAYERS_FILE ${CMAKE_CURRENT_LIST_DIR}/DomainLayers.cmake)
endif()
include(${VEXA_DOMAIN_LAYERS_FILE})

set(problems)

# The table: uses_<folder> lists what the folder builds on.
set(listed)
foreach(line IN LISTS VEXA_DOMAIN_LAYERS)
  if(NOT line MATCHES "^([A-Za-z0-9_-]+):([A-Za-z0-9_ -]*)$")
    message(FATAL_ERROR "DomainLayers.cmake: not \"<folder>: <folders>\": ${line}")
  endif()
  set(folder ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_2}" uses)
  separate_arguments(uses UNIX_COMMAND "${uses}")
  list(APPEND listed ${folder})
  set(uses_${folder} ${uses})
endforeach()

# The table itself must point one way: every folder builds on core, so core builds on
# nothing, and no folder reaches itself through the folders it builds on.
if(uses_core)
  list(APPEND problems "DomainLayers.cmake: core builds on nothing, not on ${uses_core}")
endif()
foreach(folder IN LISTS listed)
  set(reached)
  set(todo ${uses_${folder}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST reached)
      list(APPEND reached ${next})
      list(APPEND todo ${uses_${next}})
    endif()
  endwhile()
  if(folder IN_LIST reached)
    list(JOIN reached ", " through)
    list(APPEND problems "DomainLayers.cmake: ${folder} builds on itself (through ${through})")
  endif()
endforeach()

# The program's own top folders: an include that starts with one of them and is no
# domain header belongs to the Qt side.
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${VEXA_SOURCE_DIR} ${VEXA_SOURCE_DIR}/*)
set(topFolders)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${VEXA_SOURCE_DIR}/${entry})
    list(APPEND topFolders ${entry})
  endif()
endforeach()

# Qt's headers: <QString>, <QtCore/qstring.h>, <qglobal.h>.
set(qtHeader "^(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/.*|q[a-z0-9_]*\\.h)$")

set(checked 0)
file(GLOB domainFolders LIST_DIRECTORIES true ${VEXA_SOURCE_DIR}/*/domain)
foreach(domain IN LISTS domainFolders)
  if(NOT IS_DIRECTORY ${domain})
    continue()
  endif()
  get_filename_component(owner ${domain} DIRECTORY)
  get_filename_component(folder ${owner} NAME)
  set(allowed ${folder} core ${uses_${folder}})
  file(GLOB_RECURSE files ${domain}/*.h ${domain}/*.hpp ${domain}/*.cpp ${domain}/*.cc)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH shown ${VEXA_SOURCE_DIR} ${file})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(include IN LISTS includes)
      if(NOT include MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(target ${CMAKE_MATCH_1})
      if(target MATCHES "${qtHeader}")
        list(APPEND problems "${shown}: includes the Qt header ${target}: a domain is plain C++")
      elseif(target MATCHES "^([A-Za-z0-9_-]+)/domain/")
        if(NOT CMAKE_MATCH_1 IN_LIST allowed)
          list(JOIN allowed ", " may)
          list(APPEND problems
            "${shown}: includes ${target}: ${folder}/domain builds on ${may} only (DomainLayers.cmake)")
        endif()
      elseif(target MATCHES "^([A-Za-z0-9_-]+)/" AND CMAKE_MATCH_1 IN_LIST topFolders)
        list(APPEND problems "${shown}: includes ${target}, which is not domain code")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "The domain's includes do not point one way:\n${text}")
endif()
list(LENGTH domainFolders folders)
message(STATUS "Domain includes point one way: ${checked} files in ${folders} folders")
