# The application module: theme, shared views, the application root and the
# screens, as one QML module (Vesk.App) backed by the static library vesk_app.
# The runner, the GUI tests, the screenshot tour and the start-up benchmark all
# link it and call vesk::prepareApplication / vesk::loadRoot (app/main.h).

find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Qml Quick QuickControls2)

# Faces and icons are Debian's font packages, embedded at build time so the
# program looks the same wherever it runs.
set(VESK_FONT_DIRS /usr/share/fonts/opentype/inter /usr/share/fonts/truetype/jetbrains-mono
    /usr/share/fonts/truetype/material-design-icons-iconfont)
set(VESK_FONT_FILES
    Inter-Regular.otf Inter-Medium.otf Inter-SemiBold.otf Inter-Bold.otf
    JetBrainsMono-Regular.ttf JetBrainsMono-Medium.ttf JetBrainsMono-Bold.ttf
    MaterialIcons-Regular.ttf)
set(VESK_FONT_STAGE ${CMAKE_CURRENT_BINARY_DIR}/fonts)
set(vesk_font_resources)
foreach(font ${VESK_FONT_FILES})
  unset(font_path CACHE)
  find_file(font_path ${font} PATHS ${VESK_FONT_DIRS} NO_DEFAULT_PATH)
  if(NOT font_path)
    message(FATAL_ERROR "Font ${font} not found; run ./tools/install-deps "
                        "(fonts-inter, fonts-jetbrains-mono, fonts-material-design-icons-iconfont).")
  endif()
  configure_file(${font_path} ${VESK_FONT_STAGE}/${font} COPYONLY)
  list(APPEND vesk_font_resources ${VESK_FONT_STAGE}/${font})
  unset(font_path CACHE)
endforeach()

# The icon names of the Material Icons font, turned into a C++ table, so a view
# names an icon ("lock_open") and gets its code point.
set(VESK_ICON_CODEPOINTS
    /usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss)
if(NOT EXISTS ${VESK_ICON_CODEPOINTS})
  message(FATAL_ERROR "${VESK_ICON_CODEPOINTS} is missing; run ./tools/install-deps.")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VESK_ICON_CODEPOINTS})
file(STRINGS ${VESK_ICON_CODEPOINTS} icon_lines REGEX "^[ \t]*\"[a-z0-9_]+\": [0-9a-f]+,")
set(icon_table "// Generated from ${VESK_ICON_CODEPOINTS}; sorted by name.\n")
list(SORT icon_lines)
foreach(line ${icon_lines})
  string(REGEX REPLACE "^[ \t]*\"([a-z0-9_]+)\": ([0-9a-f]+),.*" "{\"\\1\", 0x\\2}," entry "${line}")
  string(APPEND icon_table "${entry}\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/material_icon_codepoints.inc
     CONTENT "${icon_table}" @ONLY)

# Shared views live in widgets/, each screen in a folder of its own under
# screens/ (screens/connect/, screens/shell/, ...).
file(GLOB VESK_APP_CPP CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
file(GLOB_RECURSE VESK_APP_VIEW_CPP CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/screens/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/screens/*.h)
list(APPEND VESK_APP_CPP ${VESK_APP_VIEW_CPP})
file(GLOB VESK_APP_QML RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/*.qml)
file(GLOB_RECURSE VESK_APP_VIEW_QML RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/*.qml
  ${CMAKE_CURRENT_SOURCE_DIR}/screens/*.qml)
list(APPEND VESK_APP_QML ${VESK_APP_VIEW_QML})
# The generated type registrations include headers by their bare names, so
# every folder that holds one is on the include path.
set(VESK_APP_HEADER_DIRS ${CMAKE_CURRENT_SOURCE_DIR}/widgets ${CMAKE_CURRENT_SOURCE_DIR}/screens)
foreach(file ${VESK_APP_VIEW_CPP})
  if(file MATCHES "\\.h$")
    get_filename_component(dir ${file} DIRECTORY)
    list(APPEND VESK_APP_HEADER_DIRS ${dir})
  endif()
endforeach()
list(REMOVE_DUPLICATES VESK_APP_HEADER_DIRS)

qt_add_library(vesk_app STATIC)
qt_add_qml_module(vesk_app
  URI Vesk.App
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/Vesk/App
  NO_PLUGIN
  SOURCES ${VESK_APP_CPP}
  QML_FILES ${VESK_APP_QML}
  DEPENDENCIES QtQuick QtQuick.Controls QtQuick.Layouts)
target_include_directories(vesk_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
  PRIVATE ${VESK_APP_HEADER_DIRS}
  PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(vesk_app PUBLIC vesk_core Qt6::Gui Qt6::Qml Qt6::Quick Qt6::QuickControls2)
# Only main.cpp tells the version; the other files keep their flags.
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp APPEND PROPERTY
  INCLUDE_DIRECTORIES ${PROJECT_BINARY_DIR}/generated/version)

# Fonts go into the program as they are: compressing them would only cost
# start-up time to unpack.
qt_add_resources(vesk_app vesk_fonts
  PREFIX /vesk/fonts
  BASE ${VESK_FONT_STAGE}
  BIG_RESOURCES
  OPTIONS --no-compress
  FILES ${vesk_font_resources})

