# The program itself and its window tests.
set(CMAKE_AUTOMOC ON)

# The program's icon, shared by the window and the desktop icons.
add_library(mironea_icon STATIC program_icon.cpp)
target_include_directories(mironea_icon PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(mironea_icon PUBLIC Qt6::Gui)

add_library(mironea_forms STATIC Unit1.cpp Unit2.cpp program.cpp diagram_menu.cpp)
target_include_directories(mironea_forms PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(mironea_forms PUBLIC mironea_platform mironea_icon Qt6::Widgets)

add_executable(mironea main.cpp)
target_link_libraries(mironea PRIVATE mironea_forms)
# The binary sits at the top of the build tree, where `make run` starts it.
set_target_properties(mironea PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

add_executable(forms_test forms_test.cpp)
target_link_libraries(forms_test PRIVATE mironea_forms GTest::gtest GTest::gmock Qt6::Test)
mironea_add_test(forms_test)
set_tests_properties(forms_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

add_executable(diagram_menu_test diagram_menu_test.cpp)
target_link_libraries(diagram_menu_test PRIVATE mironea_forms GTest::gtest GTest::gmock Qt6::Test)
mironea_add_test(diagram_menu_test)
set_tests_properties(diagram_menu_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The real binary under Xvfb, driven through the keyboard with xdotool.
add_test(NAME end_to_end
         COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/run.sh $<TARGET_FILE:mironea>)
# The same under a real window manager: frames, dialog placing, focus.
add_test(NAME end_to_end_window_manager
         COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/window_manager.sh
                 $<TARGET_FILE:mironea>)
