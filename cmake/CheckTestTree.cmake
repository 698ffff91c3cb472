# cmake -DTESTS_DIR=<folder> -DBUILT=<file> [-DBUILD_DIR=<folder> -DCTEST=<ctest>
#       -DRUNNER=<verdict_run> -DSCRIPTS_DIR=<folder>] -P CheckTestTree.cmake
# Fails naming each source of the test tree that no target builds (a test not named *_test.cpp,
# or in a folder tests/CMakeLists.txt does not list, is never built, and its cases would check
# nothing unseen), and, given a build folder, each CTest test there that does not run under the
# verdict's runner or one of the project's scripts (a program judged by its exit code alone
# passes when a case ends the process). BUILT lists the sources the targets of the test tree
# build, one a line, relative to TESTS_DIR; tests/fixtures holds data, not sources.
cmake_minimum_required(VERSION 3.25)

set(problems)

file(STRINGS "${BUILT}" built)
file(GLOB_RECURSE sources RELATIVE "${TESTS_DIR}" "${TESTS_DIR}/*.cpp" "${TESTS_DIR}/*.cc"
    "${TESTS_DIR}/*.cxx")
list(SORT sources)
foreach(src IN LISTS sources)
    if(src MATCHES "^fixtures/")
        continue()
    endif()
    if(NOT src IN_LIST built)
        string(CONCAT problem "  tests/${src} is built by no target: a test is a file named "
            "*_test.cpp in a folder that tests/CMakeLists.txt lists; any other source belongs to "
            "a target (tests/support, a helper library of its folder)")
        list(APPEND problems "${problem}")
    endif()
endforeach()

if(DEFINED BUILD_DIR)
    execute_process(COMMAND "${CTEST}" --show-only=json-v1 WORKING_DIRECTORY "${BUILD_DIR}"
        OUTPUT_VARIABLE listing RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "ctest --show-only=json-v1 in ${BUILD_DIR} ended with ${status}")
    endif()
    string(JSON count LENGTH "${listing}" tests)
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            string(JSON name GET "${listing}" tests ${i} name)
            string(JSON words ERROR_VARIABLE none LENGTH "${listing}" tests ${i} command)
            set(program "(no command)")
            set(script "")
            if(words GREATER 0)
                math(EXPR end "${words} - 1")
                string(JSON program GET "${listing}" tests ${i} command 0)
                string(JSON script GET "${listing}" tests ${i} command ${end})
            endif()
            if(program STREQUAL RUNNER)
                continue()
            endif()
            get_filename_component(script_dir "${script}" DIRECTORY)
            if(program STREQUAL CMAKE_COMMAND AND script_dir STREQUAL SCRIPTS_DIR
               AND script MATCHES "\\.cmake$")
                continue()
            endif()
            string(CONCAT problem "  the CTest test ${name} runs ${program} without the "
                "verdict's runner, so a case that ends its process could pass: register it with "
                "morv_area_tests or morv_split_test (cmake/MorvHelpers.cmake)")
            list(APPEND problems "${problem}")
        endforeach()
    endif()
endif()

if(problems)
    list(JOIN problems "\n" text)
    message(FATAL_ERROR "The test tree holds what no verdict judges:\n${text}")
endif()
message(STATUS "every source of ${TESTS_DIR} is built, and every test is judged")
