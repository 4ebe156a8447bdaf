# The fuzz targets need clang's libFuzzer and sanitizers, while the app builds with
# the system compiler: build them as a nested tree of this source with clang, and
# run each one for a bounded number of inputs as an ordinary test of its room.
find_program(CORV_CLANGXX clang++-14)
find_program(CORV_CLANG clang-14)
if(NOT CORV_CLANGXX OR NOT CORV_CLANG)
  message(WARNING "clang-14 not found: fuzz targets are not built")
  return()
endif()

include(ExternalProject)
set(CORV_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz-tree)
ExternalProject_Add(fuzzers
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CORV_FUZZ_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCORV_FUZZ_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DCMAKE_C_COMPILER=${CORV_CLANG} -DCMAKE_CXX_COMPILER=${CORV_CLANGXX}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

# corv_fuzz_test(player_feed media 20000): runs fuzz_player_feed on its seed corpus
# (fuzz/corpus/<name>, if any) and then for that many generated inputs.
function(corv_fuzz_test name room runs)
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set(args -runs=${runs} -seed=1 -max_len=70000 -rss_limit_mb=1024 -timeout=10)
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  file(MAKE_DIRECTORY ${work})
  if(EXISTS ${corpus})
    list(APPEND args ${work} ${corpus})
  else()
    list(APPEND args ${work})
  endif()
  add_test(NAME fuzz_${name} COMMAND ${CORV_FUZZ_DIR}/fuzz/fuzz_${name} ${args})
  set_tests_properties(fuzz_${name} PROPERTIES LABELS ${room} TIMEOUT 300
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0;QT_QPA_PLATFORM=offscreen")
endfunction()

include(${CMAKE_SOURCE_DIR}/fuzz/tests.cmake)
