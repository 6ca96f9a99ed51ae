# The Debian package, made by CPack from what `cmake --install` installs:
# tools/build-deb configures a build for it and runs `cpack`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME change-resolution)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Change Resolution authors <authors@changeresolution.github.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "switch the display to another resolution and refresh rate")
set(CPACK_PACKAGE_DESCRIPTION [=[
A small window that lists every mode of the default display (resolution,
colour depth and refresh rate), with the mode in force selected. Pick another
and press Change: the display tests the mode first, and only if it accepts it
is it set, and set again at the next login.

The changeres command lists, shows and sets the same modes from a terminal or
a script. Both work on GNOME, in Wayland and X11 sessions alike, through
the desktop's own display configuration, and on other X11 desktops through
the RandR extension.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://changeresolution.github.io/)
# The libraries the programs link against, found by dpkg-shlibdeps; Qt's X11
# platform plugin, which the window cannot be shown without, is not linked;
# nor is the narrow face whose metrics the window's labels are laid out for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# The icon theme that the window's icon is looked up in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS hicolor-icon-theme)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The programs have the installed companion's path built in, so the package
# installs where the build was configured to; tools/build-deb configures /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
