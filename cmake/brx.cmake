# brx_module(NAME [DEPS lib...] [TEST_DEPS lib...] [TEST_LOCK resource])
# A static library from the *.cpp files of the calling folder, and, when tests/<same folder>/
# holds *_test.cpp files, one GoogleTest executable test_NAME over them.
set(BRX_FIXTURES_DIR ${CMAKE_SOURCE_DIR}/../shared/fixtures)

function(brx_module name)
    cmake_parse_arguments(M "" "TEST_LOCK" "DEPS;TEST_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${M_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${M_DEPS})
    endif()

    if(NOT BRX_WITH_TESTS)
        return()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${rel}/*_test.cpp)
    if(tests)
        brx_test(test_${name} SOURCES ${tests} LIBS ${name} ${M_TEST_DEPS} LOCK ${M_TEST_LOCK})
    endif()
endfunction()

# The paths the tests need, in one generated unit (see tests/test_paths.h).
if(BRX_WITH_TESTS)
    configure_file(${CMAKE_SOURCE_DIR}/tests/test_paths.cpp.in
                   ${CMAKE_BINARY_DIR}/tests/test_paths.cpp @ONLY)
    add_library(brx_test_paths STATIC ${CMAKE_BINARY_DIR}/tests/test_paths.cpp)
    target_include_directories(brx_test_paths PUBLIC ${CMAKE_SOURCE_DIR})
endif()

# brx_test(NAME SOURCES src... LIBS lib... [LABEL label] [LOCK resource]): a GoogleTest
# executable registered with CTest.
# Tests of platform/ and engine/ carry the label "engine" (they also run under the sanitizers);
# LABEL gives another one ("slow": large inputs, run by ./test.sh but not under the sanitizers).
# With BRX_ENGINE_TESTS_ONLY only the "engine" ones are made, so that tree builds nothing it
# does not run.
function(brx_test name)
    cmake_parse_arguments(T "" "LABEL;LOCK" "SOURCES;LIBS" ${ARGN})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(T_LABEL)
        set(label ${T_LABEL})
    elseif(rel MATCHES "^(engine|platform|fuzz)")
        set(label engine)
    else()
        set(label app)
    endif()
    if(BRX_ENGINE_TESTS_ONLY AND NOT label STREQUAL "engine")
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} brx_test_paths GTest::gtest GTest::gtest_main
                                          GTest::gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    brx_test_flags(${name})
    brx_gtest_pch(${name})
    add_dependencies(brx_tests ${name})
    # Large inputs take minutes on a busy machine; they start first so they run beside the rest.
    set(timeout 1500)
    set(cost 0)
    if(label STREQUAL "slow")
        set(timeout 3600)
        set(cost 10000)
    endif()
    set(lock)
    if(T_LOCK)
        set(lock RESOURCE_LOCK ${T_LOCK})
    endif()
    gtest_discover_tests(${name} PROPERTIES LABELS ${label} TIMEOUT ${timeout} COST ${cost}
                         ${lock} DISCOVERY_TIMEOUT 60)
endfunction()

# Test code is compiled lightly optimized: it builds in about half the time of -O3, and the code
# under test keeps its own flags.
function(brx_test_flags name)
    target_compile_options(${name} PRIVATE -O1)
endfunction()

# Every test program shares one precompiled GoogleTest header.
function(brx_gtest_pch name)
    if(NOT TARGET brx_gtest_pch)
        add_library(brx_gtest_pch STATIC ${CMAKE_SOURCE_DIR}/tests/pch_anchor.cpp)
        target_link_libraries(brx_gtest_pch PRIVATE GTest::gtest GTest::gmock)
        brx_test_flags(brx_gtest_pch)
        target_precompile_headers(brx_gtest_pch PRIVATE
            <gtest/gtest.h> <gmock/gmock.h> <filesystem> <string> <vector> <map> <fstream>
            <sstream> <functional> <memory>)
    endif()
    target_precompile_headers(${name} REUSE_FROM brx_gtest_pch)
endfunction()
