# One helper registers every test: a QTest (or plain) executable named after the
# test, labelled with its room so `ctest -L media` runs one room. Each runs under
# the warning guard (tests/WarningGuard.h, included before the test's own code):
# a QML warning fails the test function that printed it.
#   corv_test(NAME player_feed ROOM media SOURCES tst_player_feed.cpp LIBS corv_media)
function(corv_test)
  cmake_parse_arguments(T "" "NAME;ROOM;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(CORV_FUZZ_ONLY)
    return()
  endif()
  set(exe tst_${T_NAME})
  add_executable(${exe} ${T_SOURCES})
  target_link_libraries(${exe} PRIVATE Qt6::Test corv_testguard ${T_LIBS})
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${exe} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/tests/WarningGuard.h>")
  add_test(NAME ${T_NAME} COMMAND ${exe})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_ROOM} TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
endfunction()

# A libFuzzer target, built only in the fuzz tree.
#   corv_fuzzer(NAME player_feed SOURCES fuzz_player_feed.cpp LIBS corv_media)
function(corv_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT CORV_FUZZ_ONLY)
    return()
  endif()
  add_executable(fuzz_${F_NAME} ${F_SOURCES})
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS})
  target_include_directories(fuzz_${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
endfunction()
