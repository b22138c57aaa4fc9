# Installation (cmake --install) and the Debian package (cpack -G DEB, scripts/package):
# the program and the virtual encoder, the desktop entry, the icons drawn at build time
# from the program's own icon, AppStream metainfo, man pages, systemd user units and the
# licence. Included from the top CMakeLists.txt.
include(GNUInstallDirs)

set(VEXA_SHARE_DIR ${CMAKE_BINARY_DIR}/share)
set(VEXA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vexa-rds)

# The icons: SVG and PNG sizes, all from PaintAppIcon.
add_executable(vexa-icon-render tools/icon-render/IconRender.cpp)
target_link_libraries(vexa-icon-render PRIVATE vexa_app Qt6::Svg vexa_flags)
set_target_properties(vexa-icon-render PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(VEXA_ICON_DIR ${VEXA_SHARE_DIR}/icons/hicolor)
set(VEXA_ICONS ${VEXA_ICON_DIR}/scalable/apps/${VEXA_APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND VEXA_ICONS ${VEXA_ICON_DIR}/${size}x${size}/apps/${VEXA_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${VEXA_ICONS}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:vexa-icon-render> ${VEXA_ICON_DIR} ${VEXA_APP_ID}
  DEPENDS vexa-icon-render
  COMMENT "Drawing the icons"
  VERBATIM)

# Text files with the application id, the version and the home page filled in.
configure_file(packaging/vexa-rds.desktop.in ${VEXA_SHARE_DIR}/applications/${VEXA_APP_ID}.desktop
  @ONLY)
configure_file(packaging/vexa-rds.metainfo.xml.in
  ${VEXA_SHARE_DIR}/metainfo/${VEXA_APP_ID}.metainfo.xml @ONLY)

# Man pages and the changelog are installed compressed, as Debian wants them.
set(VEXA_COMPRESSED)
foreach(page vexa-rds rds-encoder-emulator)
  configure_file(packaging/${page}.1.in ${VEXA_SHARE_DIR}/man/${page}.1 @ONLY)
  list(APPEND VEXA_COMPRESSED ${VEXA_SHARE_DIR}/man/${page}.1)
endforeach()
configure_file(packaging/changelog ${VEXA_SHARE_DIR}/doc/changelog COPYONLY)
list(APPEND VEXA_COMPRESSED ${VEXA_SHARE_DIR}/doc/changelog)
set(VEXA_COMPRESSED_OUTPUTS)
foreach(file ${VEXA_COMPRESSED})
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9 -n -k -f ${file}
    DEPENDS ${file}
    VERBATIM)
  list(APPEND VEXA_COMPRESSED_OUTPUTS ${file}.gz)
endforeach()

add_custom_target(vexa-desktop-files ALL DEPENDS ${VEXA_ICONS} ${VEXA_COMPRESSED_OUTPUTS})

install(TARGETS vexa-rds rds-encoder-emulator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VEXA_SHARE_DIR}/applications/${VEXA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VEXA_SHARE_DIR}/metainfo/${VEXA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${VEXA_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${VEXA_SHARE_DIR}/man/vexa-rds.1.gz ${VEXA_SHARE_DIR}/man/rds-encoder-emulator.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The systemd user units start the program by its full path, so they are filled in when
# installing, from the prefix installed to (cpack installs to /usr, cmake --install to
# CMAKE_INSTALL_PREFIX or --prefix), not from the one known when configuring. The user
# manager looks in <prefix>/lib/systemd/user for /usr and /usr/local alike.
install(CODE "
  set(CMAKE_INSTALL_FULL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  if(NOT IS_ABSOLUTE \"\${CMAKE_INSTALL_FULL_BINDIR}\")
    set(CMAKE_INSTALL_FULL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/\${CMAKE_INSTALL_FULL_BINDIR}\")
  endif()
  foreach(unit vexa-rds.service vexa-rds@.service)
    configure_file(\"${CMAKE_SOURCE_DIR}/packaging/\${unit}.in\"
      \"${VEXA_SHARE_DIR}/systemd/\${unit}\" @ONLY)
  endforeach()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/user\" TYPE FILE FILES
    \"${VEXA_SHARE_DIR}/systemd/vexa-rds.service\" \"${VEXA_SHARE_DIR}/systemd/vexa-rds@.service\")
")
install(FILES packaging/copyright ${VEXA_SHARE_DIR}/doc/changelog.gz DESTINATION ${VEXA_DOC_DIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexa-rds)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vexa Broadcast")
set(CPACK_PACKAGE_CONTACT "Vexa Broadcast <soporte@vexa-rds.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control program for an RDS encoder on a serial port")
set(CPACK_PACKAGE_DESCRIPTION
  "Vexa RDS writes and reads the station name (PS), the radio text (RT) and
the station parameters of a hardware RDS encoder on a serial port, and in
dynamic mode scrolls a longer text, typed or read from a file, through the
PS field. Its windows speak Spanish, or English on an English system. A
virtual encoder, rds-encoder-emulator, comes along for trying it without
hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VEXA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs in Spanish (qtbase_es.qm); without it they are English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The manual pages describe the options that --help names, and only those.
add_test(NAME package.man_pages
  COMMAND ${CMAKE_SOURCE_DIR}/tests/package/check-man-pages
          $<TARGET_FILE:vexa-rds> ${VEXA_SHARE_DIR}/man/vexa-rds.1
          $<TARGET_FILE:rds-encoder-emulator> ${VEXA_SHARE_DIR}/man/rds-encoder-emulator.1)
set_tests_properties(package.man_pages PROPERTIES LABELS package)

# The package test: cpack, then the package unpacked, validated and run (label package).
find_program(VEXA_DPKG_DEB dpkg-deb)
if(VEXA_DPKG_DEB AND NOT VEXA_SANITIZE)
  add_test(NAME package.build
    COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
            -B ${CMAKE_BINARY_DIR}/package)
  add_test(NAME package.check
    COMMAND ${CMAKE_SOURCE_DIR}/tests/package/check-package ${CMAKE_BINARY_DIR}/package
            ${VEXA_APP_ID} ${PROJECT_VERSION})
  set_tests_properties(package.build PROPERTIES LABELS package FIXTURES_SETUP vexa_deb)
  set_tests_properties(package.check PROPERTIES LABELS package FIXTURES_REQUIRED vexa_deb
    SKIP_RETURN_CODE 77)
endif()
find_program(VEXA_LINTIAN lintian)
if(VEXA_DPKG_DEB AND VEXA_LINTIAN AND NOT VEXA_SANITIZE)
  add_test(NAME package.lintian
    COMMAND ${CMAKE_COMMAND} -DLINTIAN=${VEXA_LINTIAN} -DFOLDER=${CMAKE_BINARY_DIR}/package
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/tests/package/Lintian.cmake)
  set_tests_properties(package.lintian PROPERTIES LABELS package FIXTURES_REQUIRED vexa_deb)
endif()
