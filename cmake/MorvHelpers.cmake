# morv_library(<name> DIR <dir> DEPS <targets...>)
# Every .cpp of the folder (not its subfolders) belongs to the library, so areas never
# edit one shared source list.
function(morv_library name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    if(srcs)
        file(GLOB all CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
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

# morv_area_tests(<area> DEPS <targets...>)
# Every *_test.cpp in tests/<area>/ becomes one test program labelled <area>, registered with
# CTest once.
function(morv_area_tests area)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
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
        set_tests_properties(${exe} PROPERTIES LABELS ${area}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MORV_SOURCE_DIR=${PROJECT_SOURCE_DIR};MORV_BUILD_DIR=${CMAKE_BINARY_DIR}")
    endforeach()
endfunction()
