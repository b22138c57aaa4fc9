# The include-order check against small trees of its own: each case writes one tree
# under VEXA_WORK_DIR and runs cmake/CheckDomainIncludes.cmake over it; a tree that breaks
# the order must fail with a line naming the file and the include, a sound one must pass.
#
#   cmake -DVEXA_WORK_DIR=<scratch folder> -P tests/DomainIncludesTest.cmake
cmake_minimum_required(VERSION 3.25)

set(checker ${CMAKE_CURRENT_LIST_DIR}/../cmake/CheckDomainIncludes.cmake)
set(failures)

# A tree in the shape of the program's: the shared helpers, domains that build on each
# other as the table allows, a Qt side beside them, and a commented-out include.
function(write_sound_tree root)
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/core/domain/Text.h "#pragma once\n#include <string>\n")
  file(WRITE ${root}/rdstext/domain/Shape.h
    "#pragma once\n#include \"core/domain/Text.h\"\n// #include <QString>\n")
  file(WRITE ${root}/device/domain/Wire.cpp
    "#include \"device/domain/Wire.h\"\n  #  include \"rdstext/domain/Shape.h\"\n#include <sys/stat.h>\n")
  file(WRITE ${root}/device/domain/Wire.h "#pragma once\n")
  file(WRITE ${root}/settings/domain/Store.cpp "#include \"device/domain/Wire.h\"\n")
  file(WRITE ${root}/app/Window.cpp "#include <QWidget>\n#include \"device/domain/Wire.h\"\n")
  file(WRITE ${root}/newroom/domain/Room.cpp "#include \"core/domain/Text.h\"\n")
endfunction()

# name: the case; file and text: what is added to the sound tree; expected: a regular
# expression the checker's output must match, or "" when the tree must pass.
# A table other than the program's may be given in `table`.
function(check name file text expected)
  set(root ${VEXA_WORK_DIR}/${name})
  write_sound_tree(${root})
  if(file)
    file(WRITE ${root}/${file} "${text}")
  endif()
  set(layers)
  if(table)
    file(WRITE ${root}/Layers.cmake "set(VEXA_DOMAIN_LAYERS ${table})\n")
    set(layers -DVEXA_DOMAIN_LAYERS_FILE=${root}/Layers.cmake)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DVEXA_SOURCE_DIR=${root} ${layers} -P ${checker}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " out "${out}")
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failures "${name}: a sound tree failed: ${out}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${name}: passed, but ${file} breaks the order")
  elseif(NOT out MATCHES "${expected}")
    list(APPEND failures "${name}: failed without saying \"${expected}\": ${out}")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

check(sound_tree "" "" "")
check(upward rdstext/domain/Back.h "#include \"device/domain/Wire.h\"\n"
  "rdstext/domain/Back.h: includes device/domain/Wire.h")
check(core_on_a_subsystem core/domain/Up.cpp "#include \"rdstext/domain/Shape.h\"\n"
  "core/domain/Up.cpp: includes rdstext/domain/Shape.h")
check(sibling_not_listed station/domain/Af.cpp "#include \"rdstext/domain/Shape.h\"\n"
  "station/domain/Af.cpp: includes rdstext/domain/Shape.h")
check(qt_header device/domain/Bad.h "#pragma once\n#include <QString>\n"
  "device/domain/Bad.h: includes the Qt header QString")
check(qt_module_header core/domain/Bad.cpp "# include <QtCore/qglobal.h>\n"
  "core/domain/Bad.cpp: includes the Qt header QtCore/qglobal.h")
check(qt_lower_case_header settings/domain/Bad.cpp "#include \"qstring.h\"\n"
  "settings/domain/Bad.cpp: includes the Qt header qstring.h")
check(qt_side settings/domain/Bad.cpp "#include \"app/Window.h\"\n"
  "settings/domain/Bad.cpp: includes app/Window.h, which is not domain code")
check(unlisted_folder_on_a_sibling newroom/domain/Bad.cpp "#include \"device/domain/Wire.h\"\n"
  "newroom/domain/Bad.cpp: includes device/domain/Wire.h")
check(unlisted_folder_on_core newroom/domain/Good.h "#include \"core/domain/Text.h\"\n" "")

# The table itself: folders that build on each other, and core building on anything.
set(table [["core:" "rdstext: settings" "device: rdstext" "settings: device"]])
check(table_with_a_cycle "" "" "rdstext builds on itself")
set(table [["core: rdstext" "rdstext:" "device: rdstext" "settings: device"]])
check(table_with_core_on_top "" "" "core builds on nothing")
set(table [["core:" "rdstext:" "device: rdstext" "settings: device" "newroom: device"]])
check(table_lists_a_new_folder newroom/domain/Ok.cpp "#include \"device/domain/Wire.h\"\n" "")

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
