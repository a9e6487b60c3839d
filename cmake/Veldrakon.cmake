# Helpers shared by every target of the project.

# Qt headers every translation unit pulls in. Each precompiled header is some 150 MB, so it is built once per
# kind of target (with or without Qt Widgets, hidden or default symbol visibility) by a small donor target and
# reused by every target of that kind: one per target filled the disk of a small machine.
set(VELDRAKON_PCH_HEADERS
    <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList>
    <QtCore/QHash> <QtCore/QMap> <QtCore/QDateTime> <QtCore/QFile> <QtCore/QDir>
    <memory> <vector> <functional>)
set(VELDRAKON_WIDGETS_PCH_HEADERS ${VELDRAKON_PCH_HEADERS} <QtWidgets/QWidget> <QtWidgets/QApplication>)

function(veldrakon_pch target)
    get_target_property(libs ${target} LINK_LIBRARIES)
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if("Qt6::Widgets" IN_LIST libs)
        set(qt Widgets)
        set(headers ${VELDRAKON_WIDGETS_PCH_HEADERS})
    else()
        set(qt Core)
        set(headers ${VELDRAKON_PCH_HEADERS})
    endif()
    if(visibility STREQUAL "hidden")
        set(donor veldrakon_pch_${qt}_hidden)
    else()
        set(donor veldrakon_pch_${qt})
    endif()
    if(NOT TARGET ${donor})
        set(source ${CMAKE_BINARY_DIR}/${donor}.cpp)
        file(WRITE ${source} "// holds the shared precompiled header\n")
        add_library(${donor} OBJECT ${source})
        set_target_properties(${donor} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(${donor} PRIVATE Qt6::${qt})
        if(visibility STREQUAL "hidden")
            set_target_properties(${donor} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
        endif()
        target_precompile_headers(${donor} PRIVATE ${headers})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${donor})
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
        # Listing the tests of a sanitizer build on a loaded machine can take well past the default 5 s.
        DISCOVERY_TIMEOUT 120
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

# veldrakon_library(NAME STATIC|SHARED [FOLDERS ...] DEPS ...): a library of every source in the calling
# folder, or in the named sub-folders of it. Sources are globbed so that adding a class pair needs no edit here. A shared library hides its symbols
# unless they are exported; it is built with NAME_LIBRARY (upper case) defined, which its *Global.h header
# turns into Q_DECL_EXPORT for its own sources and Q_DECL_IMPORT for everyone else's.
function(veldrakon_library name kind)
    cmake_parse_arguments(ARG "" "" "DEPS;FOLDERS" ${ARGN})
    if(NOT ARG_FOLDERS)
        set(ARG_FOLDERS .)
    endif()
    set(sources)
    foreach(folder ${ARG_FOLDERS})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
        list(APPEND sources ${found})
    endforeach()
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
        # Calls of the library's own exported functions bind inside it when it is linked, so loading the
        # program looks fewer symbols up; -O1 gives the linker's smaller symbol hash tables.
        target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions -Wl,-O1)
    endif()
    veldrakon_pch(${name})
endfunction()

# veldrakon_headless(TARGET): fails the configuration when a headless library could reach a window: when
# Qt Widgets is among the libraries it links, directly or through another, or when one of its sources
# includes a widget header, a shell header or a header of a screens folder.
function(veldrakon_headless target)
    set(pending ${target})
    set(seen)
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(current MATCHES "^Qt6?::Widgets$|^Qt6?::PrintSupport$")
            message(FATAL_ERROR "${target} must not link a widget library, but reaches ${current}")
        endif()
        if(TARGET ${current})
            get_target_property(aliased ${current} ALIASED_TARGET)
            if(aliased)
                list(APPEND pending ${aliased})
            endif()
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
            if(links)
                list(APPEND pending ${links})
            endif()
            if(current STREQUAL target)
                get_target_property(links ${current} LINK_LIBRARIES)
                if(links)
                    list(APPEND pending ${links})
                endif()
            endif()
        endif()
    endwhile()
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
        if(source MATCHES "_autogen|_empty\\.cpp$" OR NOT EXISTS ${source})
            continue()
        endif()
        file(STRINGS ${source} windowIncludes
            REGEX "^#include [<\"](Qt(Widgets|PrintSupport)/|Q(Widget|Dialog|MainWindow|MessageBox|Application)[>\"]|qordesk/shell/|[a-z/]*screens/|platform/ui/|qorparts/[A-Za-z]+\\.h)")
        if(windowIncludes)
            message(FATAL_ERROR "${target} is headless, but ${source} includes: ${windowIncludes}")
        endif()
    endforeach()
endfunction()
