# The Debian package, built by `make package`. Its library dependencies are read from the
# program itself by dpkg-shlibdeps; only what it loads at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tonegen)
set(CPACK_PACKAGE_VENDOR "The tonegen developers")
set(CPACK_PACKAGE_CONTACT "The tonegen developers <tonegen@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-channel tone generator with a Japanese interface")
set(CPACK_PACKAGE_DESCRIPTION
  "Plays two tones at once, one on each stereo channel, 400 Hz and 398 Hz
by default, so a listener hears their beat. Each channel has a frequency,
an amplitude, a wave shape, a wavelength readout and a small oscilloscope
trace; a third trace shows their sum. For classroom demonstrations of beats
and wavelength, or for checking speakers and headphones.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window fonts and the alert sound are found by name at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, sound-theme-freedesktop")
set(CPACK_STRIP_FILES ON)
include(CPack)
