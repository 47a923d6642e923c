# Installation beyond the programs and their data (see data/CMakeLists.txt), and the Debian
# package: `cpack` in the build folder (./package.sh) writes brindlex_<version>_<arch>.deb.

# Man pages, written from the programs' own --help texts so they cannot disagree.
if(NOT BRX_SANITIZE AND NOT BRX_FUZZ)
    find_program(BRX_HELP2MAN help2man REQUIRED)
    set(man_pages)
    set(man_programs brx "scriptable ZIP archive tool")
    if(TARGET brindlex)
        list(APPEND man_programs brindlex "ZIP archive manager")
    endif()
    while(man_programs)
        list(POP_FRONT man_programs program summary)
        set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
        add_custom_command(
            OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/make-man.sh $<TARGET_FILE:${program}>
                    ${summary} ${page}
            DEPENDS ${program} ${CMAKE_SOURCE_DIR}/scripts/make-man.sh
            VERBATIM)
        list(APPEND man_pages ${page})
    endwhile()
    add_custom_target(brx_man_pages ALL DEPENDS ${man_pages})
    install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindlex)
set(CPACK_PACKAGE_VENDOR "Brindlex")
set(CPACK_PACKAGE_CONTACT "Brindlex developers <brindlex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ZIP archive manager with batch compression and extraction")
set(CPACK_PACKAGE_DESCRIPTION
    "Brindlex lists, adds, extracts and deletes the entries of ZIP archives, and packs or \
extracts many files and archives in one run. It comes with brx, a command-line tool for \
scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries come from dpkg-shlibdeps; the rest is what the programs run or load at run time:
# the desktop tools of the association, the opener and the mailer.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, hicolor-icon-theme")
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)

# Installs the package into the system and removes it again, as root.
if(BRX_WITH_TESTS AND TARGET brindlex AND NOT BRX_SANITIZE)
    add_test(NAME deb_package
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/deb_install_test.sh ${CMAKE_BINARY_DIR})
    # It starts first and runs beside the rest; only the tests that read the system's desktop
    # entries wait for it.
    set_tests_properties(deb_package PROPERTIES LABELS package TIMEOUT 600 COST 5000
                         RESOURCE_LOCK system_desktop)
endif()
