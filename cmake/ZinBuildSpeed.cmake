# Shorter builds of the same program: a precompiled header for the files that include Qt, and
# unity batches, whose files parse their headers (Qt, GoogleTest, the model) once for the batch:
# a batch of seven dialogs compiles in a third of the time its files take one by one.
# zin_build_speed(target ...) applies them to a target; ZIN_PCH and ZIN_UNITY turn them off.
# Files of the libraries keep helpers in anonymous namespaces, often under the same names: in one
# batch those of one signature fail to compile, and those of different signatures could take
# each other's calls. The files where that happens are compiled on their own
# (ZIN_LIBRARY_SKIP_UNITY in CMakeLists.txt), and tools/check-unity.sh (the UnityBatches test)
# finds any batch whose object holds same-named helpers of two files.

# The linker: lld, when the machine has it, links the sanitizer builds' programs (20 of them,
# 200-280 MB each) in about a third of the time GNU ld takes (test_editing: 21 s against 56 s).
# ZIN_LLD=OFF keeps the compiler's own linker.
option(ZIN_LLD "Link with lld when it is installed" ON)
if(ZIN_LLD)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" ZIN_HAVE_LLD)
    if(ZIN_HAVE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# The precompiled header: Qt and the standard library headers that the files including Qt use,
# compiled once (target zin_pch) and reused by every target, the libraries, the programs and the
# tests alike, since they all compile with the same flags (the tests' extra definitions are not
# used by these headers). Only files that reach a Qt header through their includes use it: with
# gcc, loading it costs about what parsing Qt does, so a file of the score model that never sees
# Qt would only be slower with it, while a dialog's file compiles in about half the time.
set(ZIN_PCH_HEADERS
    <algorithm> <array> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
    <memory> <optional> <string> <unordered_map> <utility> <vector>
    <QApplication> <QImage> <QPainter> <QString> <QWidget>)

if(ZIN_PCH)
    set(zinPchSource ${CMAKE_BINARY_DIR}/zin_pch.cpp)
    if(NOT EXISTS ${zinPchSource})
        file(WRITE ${zinPchSource} "// The translation unit that compiles the precompiled header.\n")
    endif()
    add_library(zin_pch OBJECT ${zinPchSource})
    target_link_libraries(zin_pch PRIVATE zin_system)
    zin_warnings(zin_pch)
    target_precompile_headers(zin_pch PRIVATE ${ZIN_PCH_HEADERS})
    # The tests' own files compile with ZIN_TEST_CXX_FLAGS after the build type's flags (tools/test.sh:
    # -O0), and gcc takes a precompiled header only where the optimisation is the same: they get
    # one of their own.
    if(ZIN_TEST_CXX_FLAGS)
        add_library(zin_pch_tests OBJECT ${zinPchSource})
        target_link_libraries(zin_pch_tests PRIVATE zin_system)
        zin_warnings(zin_pch_tests)
        target_compile_options(zin_pch_tests PRIVATE ${ZIN_TEST_CXX_FLAGS})
        target_precompile_headers(zin_pch_tests PRIVATE ${ZIN_PCH_HEADERS})
    endif()
    if(ZIN_CCACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # ccache needs clang's precompiled headers without a time stamp.
        add_compile_options(-Xclang -fno-pch-timestamp)
    endif()
endif()

# True when the file reaches a Qt header through its own includes, directly or through the
# project's headers it includes (a score view's file includes Qt only through the platform's
# window headers, and parses all of Qt all the same). The answers are kept for the whole
# configure run. A header that includes itself again through a cycle is taken as its answer so
# far; a wrong "no" there only costs speed.
function(zin_includes_qt file result)
    get_property(known GLOBAL PROPERTY "ZIN_QT_${file}" SET)
    if(known)
        get_property(found GLOBAL PROPERTY "ZIN_QT_${file}")
        set(${result} ${found} PARENT_SCOPE)
        return()
    endif()
    set_property(GLOBAL PROPERTY "ZIN_QT_${file}" FALSE)
    set(found FALSE)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(folder ${file} DIRECTORY)
    foreach(line ${includes})
        if(line MATCHES "include[ \t]*<Q")
            set(found TRUE)
            break()
        endif()
        if(line MATCHES "include[ \t]*\"([^\"]+)\"")
            set(included ${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1})
            if(NOT EXISTS ${included})
                set(included ${folder}/${CMAKE_MATCH_1})
            endif()
            if(EXISTS ${included})
                zin_includes_qt(${included} reached)
                if(reached)
                    set(found TRUE)
                    break()
                endif()
            endif()
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY "ZIN_QT_${file}" ${found})
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# zin_build_speed(target [UNITY batch] [SKIP_UNITY file...] [PCH pch_target])
#
# UNITY: the target's .cpp files are compiled in unity batches of `batch` files or fewer on
# average (single batches vary), which parse their headers once instead of once per file. A
# file's batch comes from a hash of its path, so adding or removing a file leaves every other file
# in its batch: a new file can clash only with the files of its own batch, where its author sees it.
# As the target grows, the number of batches doubles (each batch splits in two, never taking in
# files of another).
# Compiled alone: files that declare a file-scope using-directive or a macro they do not #undef
# before their end (it would reach the files after them in the batch), and the files given as
# SKIP_UNITY (paths relative to the source folder): a file whose file-local names (anonymous
# namespace, static) another file of its batch also defines. When a batch fails with
# "redefinition of '{anonymous}::...'", add one of the two files there, or give the helpers
# distinct names.
# A batch can hide a missing #include (an earlier file of the batch made it): `ZIN_UNITY=OFF
# tools/test.sh` builds every file on its own.
# BATCH_AS_WITH: files left out of this build of the target (the fuzz build's), which still count
# for the number of batches: the files keep the batches they have in the program's build.
# The files that include Qt and are compiled on their own use the precompiled header (PCH: the
# target that compiles it, zin_pch unless given).
function(zin_build_speed target)
    cmake_parse_arguments(ARG "" "UNITY;PCH" "SKIP_UNITY;BATCH_AS_WITH" ${ARGN})
    if(NOT ARG_PCH)
        set(ARG_PCH zin_pch)
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    set(cppSources)
    foreach(src ${sources})
        if(src MATCHES "\\.cpp$")
            if(NOT IS_ABSOLUTE ${src})
                set(src ${sourceDir}/${src})
            endif()
            list(APPEND cppSources ${src})
        endif()
    endforeach()

    set(batched)
    if(ZIN_UNITY AND ARG_UNITY)
        set(candidates)
        set(absent)
        foreach(src ${cppSources} ${ARG_BATCH_AS_WITH})
            file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
            file(STRINGS ${src} leaking REGEX "^using namespace")
            # A macro the file takes back (#undef) before its end stays in the file.
            file(STRINGS ${src} defines REGEX "^#[ \t]*define[ \t]")
            foreach(define ${defines})
                string(REGEX REPLACE "^#[ \t]*define[ \t]+([A-Za-z0-9_]*).*$" "\\1" macro "${define}")
                file(STRINGS ${src} undefined REGEX "^#[ \t]*undef[ \t]+${macro}[ \t]*$")
                if(NOT undefined)
                    list(APPEND leaking ${macro})
                endif()
            endforeach()
            if(NOT leaking AND NOT rel IN_LIST ARG_SKIP_UNITY)
                if(src IN_LIST ARG_BATCH_AS_WITH)
                    list(APPEND absent ${src})
                else()
                    list(APPEND candidates ${src})
                endif()
            endif()
        endforeach()
        list(LENGTH candidates count)
        list(LENGTH absent absentCount)
        math(EXPR count "${count} + ${absentCount}")
        set(groups 1)
        math(EXPR capacity "${ARG_UNITY}")
        while(capacity LESS count)
            math(EXPR groups "${groups} * 2")
            math(EXPR capacity "${groups} * ${ARG_UNITY}")
        endwhile()
        if(count GREATER 1)
            foreach(src ${candidates})
                file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
                string(MD5 hash "${rel}")
                string(SUBSTRING "${hash}" 0 7 hash)
                math(EXPR group "0x${hash} % ${groups}")
                set_source_files_properties(${src} TARGET_DIRECTORY ${target}
                    PROPERTIES UNITY_GROUP "${group}")
            endforeach()
            set(batched ${candidates})
            set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
            # gcc takes a batch's included files for headers, and warns of every test fixture
            # kept in an anonymous namespace.
            target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
        endif()
    endif()

    if(ZIN_PCH)
        set(withPch)
        set(withoutPch)
        set(batchedWithQt 0)
        foreach(src ${cppSources})
            zin_includes_qt(${src} qt)
            if(src IN_LIST batched)
                if(qt)
                    math(EXPR batchedWithQt "${batchedWithQt} + 1")
                endif()
                list(APPEND withoutPch ${src})
            elseif(qt)
                list(APPEND withPch ${src})
            else()
                list(APPEND withoutPch ${src})
            endif()
        endforeach()
        # A target's unity batches all take the precompiled header or none do; they take it when
        # most of their files reach Qt (a batch then parses Qt anyway).
        list(LENGTH batched batchedCount)
        math(EXPR batchedWithQt "${batchedWithQt} * 2")
        if(withPch OR batchedWithQt GREATER batchedCount)
            target_precompile_headers(${target} REUSE_FROM ${ARG_PCH})
            if(withoutPch)
                set_source_files_properties(${withoutPch} TARGET_DIRECTORY ${target}
                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endif()
    endif()
endfunction()
