# brx_module(NAME [DEPS lib...] [TEST_DEPS lib...])
# A static library from the *.cpp files of the calling folder, and, when tests/<same folder>/
# holds *_test.cpp files, one GoogleTest executable test_NAME over them.
set(BRX_FIXTURES_DIR ${CMAKE_SOURCE_DIR}/../shared/fixtures)

function(brx_module name)
    cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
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
        brx_test(test_${name} SOURCES ${tests} LIBS ${name} ${M_TEST_DEPS})
    endif()
endfunction()

# brx_test(NAME SOURCES src... LIBS lib...): a GoogleTest executable registered with CTest.
# Tests of platform/ and engine/ carry the label "engine" (they also run under the sanitizers);
# LABEL gives another one ("slow": large inputs, run by ./test.sh but not under the sanitizers).
function(brx_test name)
    cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE
        BRX_FIXTURES_DIR="${BRX_FIXTURES_DIR}"
        BRX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        BRX_BUILD_DIR="${CMAKE_BINARY_DIR}"
        BRX_BIN="${CMAKE_BINARY_DIR}/cli/brx")
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(T_LABEL)
        set(label ${T_LABEL})
    elseif(rel MATCHES "^(engine|platform|fuzz)")
        set(label engine)
    else()
        set(label app)
    endif()
    # Large inputs take minutes on a busy machine.
    set(timeout 1500)
    if(label STREQUAL "slow")
        set(timeout 3600)
    endif()
    gtest_discover_tests(${name} PROPERTIES LABELS ${label} TIMEOUT ${timeout}
                         DISCOVERY_TIMEOUT 60)
endfunction()
