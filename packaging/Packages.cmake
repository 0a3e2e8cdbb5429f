# Three .deb packages for Debian 12 from one build: `cpack -G DEB` in the build
# folder makes quorlview (the programs and what the desktop needs),
# libquorlscript1 (the engine) and libquorlscript-dev (what building on the
# engine needs). Each carries the copyright and the changelog.
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in changelog @ONLY)
add_custom_command(OUTPUT changelog.gz
  COMMAND gzip -9nc changelog > changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
# Named apart from the file it compresses, which make would take for the target.
add_custom_target(compressedchangelog ALL DEPENDS changelog.gz)
function(install_package_documents component package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()
install_package_documents(viewer quorlview)
install_package_documents(library libquorlscript${PROJECT_VERSION_MAJOR})
install_package_documents(development libquorlscript-dev)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL viewer library development)
set(CPACK_PACKAGE_NAME quorlview)
# Each package's description below begins with its own synopsis; an empty
# project-wide one keeps CPack from putting that in front of each.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGE_VENDOR "quorlview developers")
set(CPACK_PACKAGE_CONTACT "quorlview developers <quorlview@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE quorlview)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/quorlview/quorlview)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(exact "(= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_VIEWER_PACKAGE_NAME quorlview)
set(CPACK_DEBIAN_VIEWER_PACKAGE_SECTION utils)
# They build the file-type and menu databases that open .qrl files with the viewer.
# wx3.2-i18n: the toolkit's own words (Cancel, the command line's usage) translated.
set(CPACK_DEBIAN_VIEWER_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, wx3.2-i18n")
set(CPACK_DEBIAN_VIEWER_DESCRIPTION "viewer for quorlscript files
quorlview lists the variables of a quorlscript file and shows each one's
name, value and type, and warns of what the language did that a writer
most likely did not mean. qrlcheck evaluates quorlscript files on the
command line, for scripts and CI jobs, with the same warnings.
quorlscript-language-server gives editors that speak the Language Server
Protocol the error and the warnings as you type, with fixes, hover with
where a value comes from, values inline, references and rename.
Highlighting for GtkSourceView, nano, Vim and Neovim comes with them.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libquorlscript${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/libquorlscript/triggers)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/libquorlscript/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME libquorlscript${PROJECT_VERSION_MAJOR}
        COMPONENT library)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "quorlscript engine, shared library
The quorlscript engine evaluates quorlscript text, one typed variable
declaration a statement, into a store of named variables, and reports the
first error with its line.
.
This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquorlscript-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libquorlscript${PROJECT_VERSION_MAJOR} ${exact}, libboost-dev (>= 1.74)")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "quorlscript engine, development files
The quorlscript engine evaluates quorlscript text, one typed variable
declaration a statement, into a store of named variables, and reports the
first error with its line.
.
This package holds the headers, the CMake package and the pkg-config file.")
include(CPack)
