# The Windows program: a GUI-subsystem mironea.exe with the Windows platform
# plugin linked in, the program's icon and version information. Included
# from the top CMakeLists.txt after the sources.

# mironea.ico, drawn by the host tool in packaging/windows/icon.
set(MIRONEA_WINDOWS_ICON "" CACHE FILEPATH "The program's icon as .ico")

set_target_properties(mironea PROPERTIES WIN32_EXECUTABLE ON)
qt_import_plugins(mironea
  INCLUDE_BY_TYPE platforms Qt6::QWindowsIntegrationPlugin
  INCLUDE_BY_TYPE styles Qt6::QWindowsVistaStylePlugin
  EXCLUDE_BY_TYPE imageformats
)

if(MIRONEA_WINDOWS_ICON)
  set(MIRONEA_RC_ICON "1 ICON \"${MIRONEA_WINDOWS_ICON}\"")
else()
  set(MIRONEA_RC_ICON "")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/mironea.rc.in
               ${CMAKE_BINARY_DIR}/mironea.rc @ONLY)
target_sources(mironea PRIVATE ${CMAKE_BINARY_DIR}/mironea.rc)

# The window tests draw into Qt's offscreen platform.
foreach(test platform_test main_window_test settings_dialog_test
             comparison_window_test comparison_shop_test comparison_screen_test
             shop_dialog_test diagram_menu_test scaled_window_test)
  if(TARGET ${test})
    qt_import_plugins(${test}
      INCLUDE_BY_TYPE platforms Qt6::QOffscreenIntegrationPlugin
      EXCLUDE_BY_TYPE imageformats
    )
  endif()
endforeach()
