# Helpers shared by every target of the project.

# Qt headers every translation unit pulls in, precompiled once per target.
set(VELDRAKON_PCH_HEADERS
    <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList>
    <QtCore/QHash> <QtCore/QMap> <QtCore/QDateTime> <QtCore/QFile> <QtCore/QDir>
    <memory> <vector> <functional>)
set(VELDRAKON_WIDGETS_PCH_HEADERS ${VELDRAKON_PCH_HEADERS} <QtWidgets/QWidget> <QtWidgets/QApplication>)

function(veldrakon_pch target)
    get_target_property(libs ${target} LINK_LIBRARIES)
    if("Qt6::Widgets" IN_LIST libs)
        target_precompile_headers(${target} PRIVATE ${VELDRAKON_WIDGETS_PCH_HEADERS})
    else()
        target_precompile_headers(${target} PRIVATE ${VELDRAKON_PCH_HEADERS})
    endif()
endfunction()

# veldrakon_test(NAME SOURCES... LIBS ...): one GoogleTest executable, registered with ctest.
# The tests run on Qt's offscreen platform with the program's folder at hand.
function(veldrakon_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE test_support ${ARG_LIBS})
    veldrakon_pch(${name})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# veldrakon_benchmark(NAME SOURCES... LIBS ...): one Google Benchmark program, run by `make bench`.
function(veldrakon_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_link_libraries(${name} PRIVATE bench_support ${ARG_LIBS})
    add_dependencies(benchmarks ${name})
endfunction()

# veldrakon_library(NAME STATIC|SHARED DEPS ...): a library of every source in the calling folder.
# Sources are globbed so that adding a class pair needs no edit here. A shared library hides its symbols
# unless they are exported; it is built with NAME_LIBRARY (upper case) defined, which its *Global.h header
# turns into Q_DECL_EXPORT for its own sources and Q_DECL_IMPORT for everyone else's.
function(veldrakon_library name kind)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(NOT sources MATCHES "\\.cpp")
        # A library whose folder holds no code yet still has to link.
        set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${empty} "// no code yet\n")
        set_source_files_properties(${empty} PROPERTIES SKIP_AUTOGEN ON)
        list(APPEND sources ${empty})
    endif()
    add_library(${name} ${kind} ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(kind STREQUAL "SHARED")
        string(TOUPPER ${name} upper)
        target_compile_definitions(${name} PRIVATE ${upper}_LIBRARY)
        set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endif()
    veldrakon_pch(${name})
endfunction()
