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

# morv_area_tests(<area> [LABEL <label>] DEPS <targets...>)
# Every *_test.cpp in tests/<area>/ becomes one test program labelled <area> (or <label>),
# registered with CTest once.
function(morv_area_tests area)
    cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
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
        # One process per test program: every case of a program shares one Qt start-up, and a
        # failure still names its case in the program's output.
        add_test(NAME ${exe} COMMAND ${exe})
        # 77: the program ran, but some case skipped itself (tests/support/skip_policy.h).
        set_tests_properties(${exe} PROPERTIES LABELS ${ARG_LABEL} SKIP_RETURN_CODE 77
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MORV_SOURCE_DIR=${PROJECT_SOURCE_DIR};MORV_BUILD_DIR=${CMAKE_BINARY_DIR}")
    endforeach()
endfunction()
