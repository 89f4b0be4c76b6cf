cmake_policy(SET CMP0057 NEW)

# Fails when a test file installs a message handler or a logging filter of
# its own, which takes the tests' warning net (tests/support/WarningNet) off
# unless it passes every message on. A test records messages with
# WarningLog, which does; a file that has to do otherwise takes the net off
# by name, with a WarningNetOptOut. Run as
#   cmake -DFOLDER=<tests> -P CheckMessageHandlers.cmake

file(GLOB_RECURSE files ${FOLDER}/*.cpp ${FOLDER}/*.h)
# The net's own files and WarningLog's install the handlers.
set(allowed ${FOLDER}/support/WarningNet.cpp ${FOLDER}/support/WarningLog.cpp)
set(offenders "")
foreach(file IN LISTS files)
    if(file IN_LIST allowed)
        continue()
    endif()
    file(READ ${file} text)
    if(text MATCHES "(qInstallMessageHandler|QLoggingCategory::installFilter)[ \t\r\n]*\\(")
        set(call ${CMAKE_MATCH_1})
        if(NOT text MATCHES "WarningNetOptOut")
            list(APPEND offenders "${file}: ${call} without a WarningNetOptOut")
        endif()
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " lines)
    message(FATAL_ERROR "A test takes the warning net off (record messages with WarningLog):\n  ${lines}")
endif()
