# Test sources of the layer's User concern: list(APPEND WINAPI_TEST_SOURCES ...).
list(APPEND WINAPI_TEST_SOURCES
    TestDialogs.cpp
    TestFocus.cpp
    TestGeometry.cpp
    TestMenus.cpp
    TestMessageBoxes.cpp
    TestMessages.cpp
    TestWindows.cpp)
# The layer's entry point, run as a program of its own.
add_executable(winapi_main_probe MainProbe.cpp)
vexlo_set_warnings(winapi_main_probe)
winapi_link_program(winapi_main_probe RESOURCES vexlo_resources)
# A program with windows runs on a display: the probe gets one of its own.
add_test(NAME WinapiMain.CallsWinMainAsThePlatformsStartUpDoes
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/x11/with-xvfb.sh $<TARGET_FILE:winapi_main_probe> one "two words" three)
# Without a display, or with one that cannot be opened, it says so on one
# line and ends with status 1 before WinMain.
add_test(NAME WinapiMain.WithoutADisplaySaysSoAndEnds
    COMMAND sh -c "out=$(env -u DISPLAY \"$0\" 2>&1); [ $? -eq 1 ] && echo \"$out\"" $<TARGET_FILE:winapi_main_probe>)
set_tests_properties(WinapiMain.WithoutADisplaySaysSoAndEnds PROPERTIES
    PASS_REGULAR_EXPRESSION "^winapi_main_pro[a-z]*: needs a graphical display, and DISPLAY names none; vexlo-solve solves puzzles on the command line\n$")
add_test(NAME WinapiMain.WithADisplayThatCannotBeOpenedSaysWhich
    COMMAND sh -c "out=$(DISPLAY=:97 \"$0\" 2>&1); [ $? -eq 1 ] && echo \"$out\"" $<TARGET_FILE:winapi_main_probe>)
set_tests_properties(WinapiMain.WithADisplayThatCannotBeOpenedSaysWhich PROPERTIES
    PASS_REGULAR_EXPRESSION "^winapi_main_pro[a-z]*: cannot open the display \":97\"\n$")

add_executable(winapi_exit_probe ExitProbe.cpp)
vexlo_set_warnings(winapi_exit_probe)
winapi_link_program(winapi_exit_probe)
# The probe returns 3 from WinMain after printing one unflushed line.
add_test(NAME WinapiMain.ReturningFromWinMainEndsTheProcessWithABusyThread
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/x11/with-xvfb.sh sh -c "out=$($0); code=$?; echo \"$out (exit $code)\"; [ \"$out\" = 'ended with the worker still busy' ] && [ $code -eq 3 ]"
        $<TARGET_FILE:winapi_exit_probe>)
set_tests_properties(WinapiMain.ReturningFromWinMainEndsTheProcessWithABusyThread PROPERTIES TIMEOUT 20)
list(APPEND WINAPI_TEST_SOURCES TestClipboard.cpp)
# The standard controls.
list(APPEND WINAPI_TEST_SOURCES TestButton.cpp TestComboBox.cpp TestControlsDialog.cpp TestEdit.cpp TestListBox.cpp)
# What the layer paints.
list(APPEND WINAPI_TEST_SOURCES TestPainting.cpp)
