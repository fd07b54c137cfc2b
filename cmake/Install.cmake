# Installing and packaging. The installed program finds its own files the way
# the built one does: beside itself.

install(TARGETS brindlewick
    RUNTIME DESTINATION ${BRINDLEWICK_INSTALL_PROGRAM_DIR})
if(TARGET brindlewick-cli)
    install(TARGETS brindlewick-cli RUNTIME DESTINATION ${BRINDLEWICK_INSTALL_PROGRAM_DIR})
endif()

if(UNIX AND NOT APPLE AND CMAKE_STRIP)
    # A stripped program also loses the compiler's notes, as Debian's own
    # packages do.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BRINDLEWICK_INSTALL_PROGRAM_DIR}/brindlewick\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endif()

if(UNIX AND NOT APPLE)
    # /usr/bin/brindlewick links to the program; the program resolves the link
    # to find the folder it lies in.
    set(link ${CMAKE_BINARY_DIR}/install-links/brindlewick)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
    file(CREATE_LINK ../${BRINDLEWICK_INSTALL_PROGRAM_DIR}/brindlewick ${link} SYMBOLIC)
    install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_PACKAGE_NAME brindlewick)
set(CPACK_PACKAGE_VENDOR "Brindlewick developers")
set(CPACK_PACKAGE_CONTACT ${BRINDLEWICK_CONTACT})
# The summary line, then the long description: its lines are kept as they are
# (under 80 characters), a blank line parts paragraphs.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write one metadata tag into copies of many JPEG pictures")
set(description ${CMAKE_SOURCE_DIR}/data/debian/description)
file(READ ${description} CPACK_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${description})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The Qt libraries come from the program's own links; the rest it starts or
# loads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libimage-exiftool-perl, qt6-qpa-plugins")
# Qt's own catalogs put its standard buttons in the program's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-translations-l10n")

# Windows and macOS get the program folder as it is, with its own files
# beside the program, instead of the Debian package.
if(WIN32)
    # What the build machine puts beside the program before packaging: the
    # Qt libraries that windeployqt gathers, and ExifTool.
    set(BRINDLEWICK_DEPLOY_DIR ${CMAKE_BINARY_DIR}/deploy CACHE PATH
        "Folder whose contents are installed beside the program (Qt's libraries, ExifTool)")
    install(DIRECTORY ${BRINDLEWICK_DEPLOY_DIR}/
        DESTINATION ${BRINDLEWICK_INSTALL_PROGRAM_DIR} OPTIONAL)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${BRINDLEWICK_INSTALL_PROGRAM_DIR})
    include(InstallRequiredSystemLibraries)

    set(CPACK_GENERATOR ZIP NSIS)
    unset(CPACK_PACKAGING_INSTALL_PREFIX)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY Brindlewick)
    set(CPACK_PACKAGE_EXECUTABLES brindlewick Brindlewick)
    set(CPACK_NSIS_DISPLAY_NAME Brindlewick)
    set(CPACK_NSIS_PACKAGE_NAME Brindlewick)
    set(CPACK_NSIS_URL_INFO_ABOUT ${PROJECT_HOMEPAGE_URL})
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
elseif(APPLE)
    set(CPACK_GENERATOR DragNDrop)
    unset(CPACK_PACKAGING_INSTALL_PREFIX)
    set(CPACK_DMG_VOLUME_NAME Brindlewick)
    # The licence is in the image; macOS no longer shows it as an agreement.
    set(CPACK_DMG_SLA_USE_RESOURCE_FILE_LICENSE OFF)
endif()
include(CPack)

# The package, unpacked into a scratch root, must run and find its own files.
if(BUILD_TESTING AND UNIX AND NOT APPLE)
    find_program(DPKG_DEB dpkg-deb)
    if(DPKG_DEB)
        add_test(NAME package_install
            COMMAND ${CMAKE_SOURCE_DIR}/scripts/package-check.sh ${CMAKE_BINARY_DIR})
        set_tests_properties(package_install PROPERTIES TIMEOUT 300)
    endif()
endif()
