# The Debian package, built in a build folder with `cpack -G DEB`: solvaren_1.0-1_amd64.deb, installing
# under /usr what `cmake --install` puts under its prefix, plus the package's own documentation.
include(GNUInstallDirs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME solvaren)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Docteur VELDRANE")
set(CPACK_PACKAGE_CONTACT "Docteur VELDRANE <veldrane@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.veldrane.example.org)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "basal metabolism and daily energy needs of a patient")
# The extended description as the control file shows it, in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [[
SOLVAREN is a desktop program for physicians, in French. For one patient
(name, birth date, examination date, sex, height, weight and level of
physical activity) it computes the basal metabolism by three predictive
formulas (BLACK, HARRIS and BENEDICT, ROZA and SHIZGAL) and the daily energy
needs, shows the six values as text and as two bar charts, and prints them
with the patient's data on one A4 page on the default printer.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Stripped as Debian strips its binaries (dh_strip): besides the symbols, the compiler's version notes in
# .comment and .note, which nothing reads at run time. This runs wherever the install strips, so for the
# package and for `cmake --install --strip` alike. The module's folder in the build is the one it has under
# the prefix.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    file(RELATIVE_PATH module \"${PROJECT_BINARY_DIR}\" \"$<TARGET_FILE:solvaren_printing>\")
    foreach(binary bin/solvaren \${module})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
# The modes of the package's folders and of its archive's members, whatever the umask of the build.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StagingModes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/ArchiveModes.cmake)
# The time of every entry of the package's archives: the build's own (see the top CMakeLists.txt), unless
# the environment of cpack gives one.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackTime.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${SOLVAREN_SOURCE_DATE_EPOCH})
endif()
")

# The Debian revision of this packaging of the release; the file is solvaren_<version>-<revision>_<arch>.deb.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps; among them libqt6gui6, which on Debian 12 also
# holds the X11 and offscreen platform plugins, the JPEG reader and the PDF writer the printing module draws
# the page with. What the program reads at run time is added by hand: the
# windows are laid out in Arial's widths, which Liberation Sans has, and Qt's own dialog and edit-menu texts
# come in French from the translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross build's package is for the processor it was built for: arm64 for aarch64-linux-gnu.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
# On a Wayland desktop without XWayland the program runs on Wayland, whose Qt plugin is a package of its own.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS qt6-wayland)

# The package's documentation: the copyright in the machine-readable format and the changelog of the
# packaging, both compressed as Debian wants them where it wants them.
set(package_doc ${PROJECT_BINARY_DIR}/package-doc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${package_doc}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${package_doc}/changelog.Debian.gz
  COMMAND gzip -9nkf ${package_doc}/changelog.Debian
  DEPENDS ${package_doc}/changelog.Debian
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(solvaren_package_doc ALL DEPENDS ${package_doc}/changelog.Debian.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${package_doc}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
