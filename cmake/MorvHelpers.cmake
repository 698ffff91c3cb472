# morv_library(<name> DIR <dir> [SUBDIRS <dirs...>] DEPS <targets...>)
# Every .cpp of the folder and of the named sub-folders belongs to the library, so areas never
# edit one shared source list. A sub-folder that is a library of its own (platform/gui) is not
# named here.
function(morv_library name)
    cmake_parse_arguments(ARG "" "DIR" "SUBDIRS;DEPS" ${ARGN})
    set(cpp_globs ${ARG_DIR}/*.cpp)
    set(all_globs ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    foreach(sub ${ARG_SUBDIRS})
        list(APPEND cpp_globs ${ARG_DIR}/${sub}/*.cpp)
        list(APPEND all_globs ${ARG_DIR}/${sub}/*.cpp ${ARG_DIR}/${sub}/*.h)
    endforeach()
    file(GLOB srcs CONFIGURE_DEPENDS ${cpp_globs})
    if(srcs)
        file(GLOB all CONFIGURE_DEPENDS ${all_globs})
        add_library(${name} STATIC ${all})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    else()
        # A folder whose code is still to come: a library of headers only.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# morv_test_properties(<test> <label>)
# What every CTest test of a test program carries: its label, the exit code that means
# "skipped" (77: the program ran, but some case skipped itself, tests/support/skip_policy.h;
# the runner every such test goes through lets 77 through only as the program's own verdict,
# never as the code of an exit in a case) and the environment of an offscreen run.
function(morv_test_properties test label)
    set_tests_properties(${test} PROPERTIES LABELS ${label} SKIP_RETURN_CODE 77
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MORV_SOURCE_DIR=${PROJECT_SOURCE_DIR};MORV_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# morv_area_tests(<area> [LABEL <label>] [SPLIT <names...>] DEPS <targets...>)
# Every *_test.cpp in tests/<area>/ becomes one test program labelled <area> (or <label>),
# registered with CTest once. A program named in SPLIT (its file's name without .cpp) is built
# but not registered: its parts are, by morv_split_test.
function(morv_area_tests area)
    cmake_parse_arguments(ARG "" "LABEL" "SPLIT;DEPS" ${ARGN})
    if(NOT ARG_LABEL)
        set(ARG_LABEL ${area})
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    foreach(src ${tests})
        get_filename_component(base ${src} NAME_WE)
        set(exe ${area}_${base})
        add_executable(${exe} ${src})
        set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        target_link_libraries(${exe} PRIVATE morv_test_support ${ARG_DEPS} GTest::gtest)
        # A test that starts the built program (bin/morvaldin) is built after it, so that it
        # never starts a stale one: every test of an area whose tests link the app (a helper
        # header may start it), and any other whose source names the program.
        file(READ ${src} text)
        if(TARGET morvaldin AND (morv_app IN_LIST ARG_DEPS OR text MATCHES "/morvaldin\""))
            add_dependencies(${exe} morvaldin)
        endif()
        if(base IN_LIST ARG_SPLIT)
            continue()
        endif()
        # One process per test program: every case of a program shares one Qt start-up, and a
        # failure still names its case in the program's output. The program runs under the
        # verdict's runner (tests/support/tools/verdict_run.cpp), which fails a process that
        # ended before its main gave its verdict.
        add_test(NAME ${exe} COMMAND verdict_run $<TARGET_FILE:${exe}>)
        morv_test_properties(${exe} ${ARG_LABEL})
    endforeach()
endfunction()

# morv_split_test(<program> LABEL <label> PARTS <part> <filter> [<part> <filter> ...])
# A test program too long for one CTest test under load runs as one test per part,
# "<program>.<part>", each with its GoogleTest filter on its command line (a filter chosen
# there, never one from the environment), so that `ctest --parallel` spreads them. The test
# "<program>.every_case" lists the program's cases and fails naming each case that no part's
# filter takes, and each filter that takes none.
function(morv_split_test exe)
    cmake_parse_arguments(ARG "" "LABEL" "PARTS" ${ARGN})
    set(filters)
    set(parts ${ARG_PARTS})
    while(parts)
        list(POP_FRONT parts part filter)
        add_test(NAME ${exe}.${part} COMMAND verdict_run $<TARGET_FILE:${exe}> --gtest_filter=${filter})
        morv_test_properties(${exe}.${part} ${ARG_LABEL})
        list(APPEND filters ${filter})
    endwhile()
    string(REPLACE ";" "," filter_list "${filters}")
    add_test(NAME ${exe}.every_case
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${exe}> "-DFILTERS=${filter_list}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckTestParts.cmake)
    set_tests_properties(${exe}.every_case PROPERTIES LABELS ${ARG_LABEL}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
