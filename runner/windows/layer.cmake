# The files of the Win32 layer, for runner/CMakeLists.txt (the program, built
# on Windows with Qt) and runner/windows/CMakeLists.txt (the cross-compiled
# layer and its test). None of them needs Qt.
set(VESK_RUNNER_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VESK_RUNNER_WINDOWS_SOURCES
  command_line.cpp command_line.h
  console.cpp console.h
  console_plan.cpp console_plan.h
  embedding.h
  engine_project.cpp engine_project.h
  engine_window.cpp engine_window.h
  resource_ids.h
  studio.cpp studio.h
  utf16_text.cpp utf16_text.h
  win32_window.cpp win32_window.h
  window_metrics.cpp window_metrics.h)
list(TRANSFORM VESK_RUNNER_WINDOWS_SOURCES PREPEND ${VESK_RUNNER_WINDOWS_DIR}/)

# The Win32 libraries the layer calls.
set(VESK_RUNNER_WINDOWS_LIBS dwmapi shell32 ole32 user32 gdi32)

# vesk_runner_windows_resources(TARGET ICON_DIR VERSION_DIR): the executable's
# icon, manifest and version block as an object library.
function(vesk_runner_windows_resources target icon_dir version_dir)
  if(NOT EXISTS "${icon_dir}/vesk_studio.ico")
    message(FATAL_ERROR "${icon_dir} must hold vesk_studio.ico (run vesk_icons FOLDER)")
  endif()
  add_library(${target} OBJECT ${VESK_RUNNER_WINDOWS_DIR}/vesk_studio.rc)
  target_include_directories(${target} PRIVATE ${VESK_RUNNER_WINDOWS_DIR} ${version_dir} ${icon_dir})
  set_source_files_properties(${VESK_RUNNER_WINDOWS_DIR}/vesk_studio.rc PROPERTIES
    OBJECT_DEPENDS "${VESK_RUNNER_WINDOWS_DIR}/vesk_studio.exe.manifest;${icon_dir}/vesk_studio.ico")
endfunction()
