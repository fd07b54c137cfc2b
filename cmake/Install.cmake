# Installing and packaging. The installed program finds its own files the way
# the built one does: beside itself.

install(TARGETS brindlewick
    RUNTIME DESTINATION ${BRINDLEWICK_INSTALL_PROGRAM_DIR})

if(UNIX AND NOT APPLE)
    # /usr/bin/brindlewick links to the program; the program resolves the link
    # to find the folder it lies in.
    set(link ${CMAKE_BINARY_DIR}/install-links/brindlewick)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
    file(CREATE_LINK ../${BRINDLEWICK_INSTALL_PROGRAM_DIR}/brindlewick ${link} SYMBOLIC)
    install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${CMAKE_SOURCE_DIR}/LICENSE
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brindlewick RENAME copyright)

set(CPACK_PACKAGE_NAME brindlewick)
set(CPACK_PACKAGE_VENDOR "Brindlewick developers")
set(CPACK_PACKAGE_CONTACT "Brindlewick developers <dev@brindlewick.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write one metadata tag into copies of many JPEG pictures")
set(CPACK_PACKAGE_DESCRIPTION "Brindlewick writes one chosen metadata tag (the Windows title, \
subject, keywords, author or comment field, or one of eight EXIF fields) with one value into \
copies of many JPEG pictures in one run, through ExifTool. Originals are never changed.")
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
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")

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
