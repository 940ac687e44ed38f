# The one version of Vesk Studio. The Windows version block, `vesk --version`,
# `vazari-devserver --version`, the AppStream release and the Debian package
# all take it from here.
set(VESK_VERSION_MAJOR 1)
set(VESK_VERSION_MINOR 1)
set(VESK_VERSION_PATCH 0)
# Counts the builds of one release; shown after a plus sign.
set(VESK_VERSION_BUILD 2)
set(VESK_VERSION_RELEASE "${VESK_VERSION_MAJOR}.${VESK_VERSION_MINOR}.${VESK_VERSION_PATCH}")
set(VESK_VERSION_TEXT "${VESK_VERSION_RELEASE}+${VESK_VERSION_BUILD}")
# The day the release was made, for the AppStream metadata.
set(VESK_RELEASE_DATE "2026-12-15")

# The names the desktop knows the program by: its desktop entry, its icons and
# its AppStream component all carry this identifier.
set(VESK_APP_ID "io.vesk.VeskStudio")

# Writes vesk_version.h into `dir`: plain #defines, so both C++ and the
# Windows resource compiler read it.
function(vesk_write_version_header dir)
  file(CONFIGURE OUTPUT ${dir}/vesk_version.h CONTENT [[
// Generated from cmake/VeskVersion.cmake; edit the version there.
#ifndef VESK_VERSION_H
#define VESK_VERSION_H
#define VESK_VERSION_MAJOR @VESK_VERSION_MAJOR@
#define VESK_VERSION_MINOR @VESK_VERSION_MINOR@
#define VESK_VERSION_PATCH @VESK_VERSION_PATCH@
#define VESK_VERSION_BUILD @VESK_VERSION_BUILD@
#define VESK_VERSION_TEXT "@VESK_VERSION_TEXT@"
#define VESK_APP_ID "@VESK_APP_ID@"
#endif
]] @ONLY)
endfunction()
