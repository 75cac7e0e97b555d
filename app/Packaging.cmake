# `make package`: a Debian package of the installed files, built by CPack. Its dependencies
# are worked out by dpkg-shlibdeps from the libraries the program links, plus what it needs
# at run time without linking it: Qt's platform plugins, and the Arial-compatible fonts the
# window is laid out for.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME templogger)
set(CPACK_PACKAGE_VENDOR "The Temperature Logger developers")
set(CPACK_PACKAGE_CONTACT "Temperature Logger developers <maintainers@users.noreply.c-seed-906098af.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description, in lines Debian's tools show unwrapped.
set(CPACK_PACKAGE_DESCRIPTION
  "The logger finds a temperature meter on a serial (RS-232) port,
identifies which of three meter models answered, polls it at the
interval you choose, shows the reading in a large display, plots it
against time, raises a high/low alarm and appends every reading to a
text log that is on disk after every sample. Saved logs can be opened
again as a chart, and the chart can be printed.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
