cmake_minimum_required(VERSION 3.25)
# Fails when a file under engine/ includes a POSIX header: the engine is standard C++ only and
# reaches the system through platform/. Run as: cmake -DSOURCE_DIR=<repo> -P no_posix_headers.cmake
set(pattern "#[ \t]*include[ \t]*<(unistd|fcntl|sys/|dirent|pwd|grp|utime|signal|spawn|termios|poll|glob|fnmatch)")
# Files still waiting for their move behind platform/.
set(pending
    engine/compress/add_file.cpp
    engine/compress/existing_entries.cpp
    engine/compress/replacement_file.cpp
    engine/compress/update_run.cpp
    engine/decompress/extract_run.cpp
    engine/decompress/extract_target.cpp
    engine/decompress/extract_target.h)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/engine/*)
set(found "")
foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(h|hpp|cpp|cc|inc)$" OR source IN_LIST pending)
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${pattern}")
    foreach(line IN LISTS lines)
        string(APPEND found "\n  ${source}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "POSIX headers in engine/ (use platform/ instead):${found}")
endif()
foreach(source IN LISTS pending)
    if(EXISTS ${SOURCE_DIR}/${source})
        file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${pattern}")
        if(NOT lines)
            message(FATAL_ERROR "${source} is clean now: take it off the pending list")
        endif()
    endif()
endforeach()
