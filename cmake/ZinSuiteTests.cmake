# Registers one ctest test per GoogleTest test suite of a test program: each test runs the program
# once with --gtest_filter=Suite.*, so the program's start-up (the application object, the
# sanitizers' set-up) is paid once per suite instead of once per test.
#
# Included by ctest (the test folder's TEST_INCLUDE_FILES) with these variables set:
#   ZIN_SUITE_EXE    the test program
#   ZIN_SUITE_LABEL  the label of its tests (the name of the source folder)
#   ZIN_SUITE_LIST   the file of add_test() calls written here, read again while the program is
#                    older than it
#   ZIN_SUITE_ENV    the tests' environment (a ;-list of NAME=VALUE)
#   ZIN_SUITE_COSTS  SUITE=COST entries for suites that take much longer than their test count says
#                    (COST: their seconds; over ZIN_SHARD_SECONDS they run as shards)
#   ZIN_SUITE_GROUP  when set, suites of up to ZIN_GROUP_SUITE_TESTS tests (and no COST of their
#                    own) run together, one test for about this many of their tests
# The suites are listed again whenever the program is rebuilt. A suite name that another program
# already registered is registered as LABEL/Suite.

if(NOT EXISTS "${ZIN_SUITE_EXE}")
    add_test("${ZIN_SUITE_LABEL}_NOT_BUILT" "${ZIN_SUITE_EXE}")
    set_tests_properties("${ZIN_SUITE_LABEL}_NOT_BUILT" PROPERTIES LABELS "${ZIN_SUITE_LABEL}")
    return()
endif()

if(NOT EXISTS "${ZIN_SUITE_LIST}" OR NOT "${ZIN_SUITE_LIST}" IS_NEWER_THAN "${ZIN_SUITE_EXE}"
        OR NOT "${ZIN_SUITE_LIST}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    execute_process(COMMAND "${ZIN_SUITE_EXE}" --gtest_list_tests
        OUTPUT_VARIABLE listing ERROR_VARIABLE listingErrors RESULT_VARIABLE listResult
        TIMEOUT 120)
    set(content "# Written by ${CMAKE_CURRENT_LIST_FILE} from ${ZIN_SUITE_EXE} --gtest_list_tests\n")
    if(NOT listResult EQUAL 0)
        # The program cannot even list its tests: one test that runs the listing again fails and
        # shows why.
        string(APPEND content
            "add_test([==[${ZIN_SUITE_LABEL}_LIST_TESTS]==] [==[${ZIN_SUITE_EXE}]==] --gtest_list_tests)\n"
            "set_tests_properties([==[${ZIN_SUITE_LABEL}_LIST_TESTS]==] PROPERTIES "
            "LABELS [==[${ZIN_SUITE_LABEL}]==] ENVIRONMENT [==[${ZIN_SUITE_ENV}]==])\n")
    else()
        # The listing: "Suite." (typed suites: "Suite/0.  # TypeParam = ...") on a line of its
        # own, then each of its tests indented by two spaces.
        string(REPLACE ";" "\\;" listing "${listing}")
        string(REPLACE "\n" ";" lines "${listing}")
        set(suites)
        set(suite "")
        foreach(line IN LISTS lines)
            if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
                set(suite "${CMAKE_MATCH_1}")
                list(APPEND suites "${suite}")
                set(count_${suite} 0)
            elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
                math(EXPR count_${suite} "${count_${suite}} + 1")
            endif()
        endforeach()
        foreach(suite IN LISTS suites)
            string(APPEND content
                "zin_add_suite([==[${suite}]==] ${count_${suite}})\n")
        endforeach()
    endif()
    file(WRITE "${ZIN_SUITE_LIST}" "${content}")
endif()

# Registers one suite; COST orders the larger suites first so that they do not end a parallel run
# alone. A suite whose cost is well over a minute runs as several shards (GoogleTest's
# GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX: each of its tests runs in exactly one shard), named
# Suite#1of3, Suite#2of3, ..., which ctest runs side by side like suites of their own. A suite
# still running after 15 minutes is stopped and fails: the longest take under a minute, and one
# that waits for ever (a dialog nobody answers) must not hold the run.
set(ZIN_SHARD_SECONDS 75)
macro(zin_add_suite suite count)
    set(zinSuiteName "${suite}")
    list(FIND ZIN_SUITE_NAMES "${zinSuiteName}" zinSuiteTaken)
    if(NOT zinSuiteTaken EQUAL -1)
        set(zinSuiteName "${ZIN_SUITE_LABEL}/${suite}")
    endif()
    list(APPEND ZIN_SUITE_NAMES "${zinSuiteName}")
    set(zinSuiteCost ${count})
    set(zinSuiteCostGiven FALSE)
    foreach(zinEntry IN LISTS ZIN_SUITE_COSTS)
        if(zinEntry MATCHES "^${suite}=([0-9]+)$")
            set(zinSuiteCost ${CMAKE_MATCH_1})
            set(zinSuiteCostGiven TRUE)
        endif()
    endforeach()
    if(ZIN_SUITE_GROUP AND NOT zinSuiteCostGiven AND ${count} LESS_EQUAL ZIN_GROUP_SUITE_TESTS
            AND NOT "${suite}" MATCHES "^DISABLED_")
        zin_group_suite("${suite}" "${zinSuiteName}" ${count})
    else()
        zin_add_suite_alone("${suite}" "${zinSuiteName}" ${zinSuiteCost} ${count})
    endif()
endmacro()

# The small suites of a program, in the order it lists them, run together as one test of about
# ZIN_SUITE_GROUP tests, named Suite1+Suite2+...: most of a small suite's time is the program's
# start-up (the sanitizers' set-up, the dynamic linking of a program of 30-80 MB, the application
# object), which the group pays once. ctest -R 'Suite' still picks the test that runs it.
set(ZIN_GROUP_SUITE_TESTS 9)
set(zinGroupSuites)
set(zinGroupNames)
set(zinGroupTests 0)
macro(zin_group_suite suite name count)
    list(APPEND zinGroupSuites "${suite}.*")
    list(APPEND zinGroupNames "${name}")
    math(EXPR zinGroupTests "${zinGroupTests} + ${count}")
    if(zinGroupTests GREATER_EQUAL ZIN_SUITE_GROUP)
        zin_add_group()
    endif()
endmacro()
macro(zin_add_group)
    if(zinGroupSuites)
        string(REPLACE ";" "+" zinGroupName "${zinGroupNames}")
        string(REPLACE ";" ":" zinGroupFilter "${zinGroupSuites}")
        add_test("${zinGroupName}" "${ZIN_SUITE_EXE}" "--gtest_filter=${zinGroupFilter}")
        set_tests_properties("${zinGroupName}" PROPERTIES LABELS "${ZIN_SUITE_LABEL}"
            ENVIRONMENT "${ZIN_SUITE_ENV}" COST ${zinGroupTests} TIMEOUT 900)
    endif()
    set(zinGroupSuites)
    set(zinGroupNames)
    set(zinGroupTests 0)
endmacro()

macro(zin_add_suite_alone suite zinSuiteName zinSuiteCost count)
    math(EXPR zinShards "(${zinSuiteCost} + ${ZIN_SHARD_SECONDS} - 1) / ${ZIN_SHARD_SECONDS}")
    if(zinShards GREATER ${count})
        set(zinShards ${count})
    endif()
    if("${suite}" MATCHES "^DISABLED_" OR zinShards LESS 2)
        set(zinShards 1)
    endif()
    if(zinShards EQUAL 1)
        add_test("${zinSuiteName}" "${ZIN_SUITE_EXE}" "--gtest_filter=${suite}.*")
        set_tests_properties("${zinSuiteName}" PROPERTIES LABELS "${ZIN_SUITE_LABEL}"
            ENVIRONMENT "${ZIN_SUITE_ENV}" COST ${zinSuiteCost} TIMEOUT 900)
        if("${suite}" MATCHES "^DISABLED_")
            # GoogleTest runs a disabled suite only when asked to: ctest shows it as not run.
            set_tests_properties("${zinSuiteName}" PROPERTIES DISABLED TRUE)
        endif()
    else()
        math(EXPR zinShardCost "(${zinSuiteCost} + ${zinShards} - 1) / ${zinShards}")
        math(EXPR zinLastShard "${zinShards} - 1")
        foreach(zinShard RANGE ${zinLastShard})
            math(EXPR zinShardNumber "${zinShard} + 1")
            set(zinShardName "${zinSuiteName}#${zinShardNumber}of${zinShards}")
            add_test("${zinShardName}" "${ZIN_SUITE_EXE}" "--gtest_filter=${suite}.*")
            set_tests_properties("${zinShardName}" PROPERTIES LABELS "${ZIN_SUITE_LABEL}"
                ENVIRONMENT "${ZIN_SUITE_ENV};GTEST_TOTAL_SHARDS=${zinShards};GTEST_SHARD_INDEX=${zinShard}"
                COST ${zinShardCost} TIMEOUT 900)
        endforeach()
    endif()
endmacro()

include("${ZIN_SUITE_LIST}")
zin_add_group()
