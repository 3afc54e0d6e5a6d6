# Compiler settings shared by every target of the project.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# kablam_settings carries warnings (fatal), definitions and, natively, the
# sanitizers. Every project target links it.
add_library(kablam_settings INTERFACE)
target_compile_options(kablam_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
target_include_directories(kablam_settings INTERFACE ${PROJECT_SOURCE_DIR})

# KablamVersion.h: the version for C++ code and the resource scripts, made
# from VERSION; both builds have it.
set(KABLAM_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/resources/KablamVersion.h.in
    ${KABLAM_GENERATED_DIR}/KablamVersion.h @ONLY)
target_include_directories(kablam_settings INTERFACE ${KABLAM_GENERATED_DIR})

if(WIN32)
    # Windows 7 API level; the 8-bit ("A") functions are the program's own
    # choice, so UNICODE stays undefined.
    target_compile_definitions(kablam_settings INTERFACE
        _WIN32_WINNT=0x0601 WINVER=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
    # Static C and C++ runtimes: Kablam.exe and Pling.dll need no other DLLs.
    target_link_options(kablam_settings INTERFACE
        -static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
else()
    option(KABLAM_SANITIZE "Build native code with ASan and UBSan" ON)
    if(KABLAM_SANITIZE)
        target_compile_options(kablam_settings INTERFACE
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(kablam_settings INTERFACE
            -fsanitize=address,undefined)
    endif()
    option(KABLAM_FUZZ "Build the libFuzzer targets (clang only)" OFF)
    if(KABLAM_FUZZ)
        target_compile_options(kablam_settings INTERFACE -fsanitize=fuzzer-no-link)
    endif()
endif()

# Every program and DLL lands in one folder, so that test programs find
# Pling.dll beside them.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# kablam_portable_library(name sources...): a library of portable code
# (no Windows header). The unit tests link every one of them.
function(kablam_portable_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC kablam_settings)
    set_property(GLOBAL APPEND PROPERTY KABLAM_PORTABLE_LIBS ${name})
endfunction()

# kablam_win32_library(name sources...): a Win32 layer library. The
# Windows-side tests link every one of them.
function(kablam_win32_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC kablam_settings)
    set_property(GLOBAL APPEND PROPERTY KABLAM_WIN32_LIBS ${name})
    kablam_program_sources(${ARGN})
endfunction()

# kablam_program_sources(sources...): adds to the one list of the Win32
# sources that make up Kablam.exe (KABLAM_PROGRAM_SOURCES, absolute paths),
# which the counted build compiles again behind its counting header.
function(kablam_program_sources)
    foreach(source IN LISTS ARGN)
        get_filename_component(source ${source} ABSOLUTE)
        set_property(GLOBAL APPEND PROPERTY KABLAM_PROGRAM_SOURCES ${source})
    endforeach()
endfunction()
