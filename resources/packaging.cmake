# The release packages, Kablam-<version>-portable.zip and
# Kablam-<version>-setup.exe in <build>/packages, made by tools/package.sh
# from the built program, its help files and freshly generated skins. Part
# of the Windows build, so that the installer's end-to-end test
# (tests/e2e/test_installer.py, which looks in bin/../packages) always has
# them.
find_program(KABLAM_MAKENSIS makensis)
if(NOT KABLAM_HELP)
    message(STATUS "Kablam packages not made: they need the help files (KABLAM_HELP)")
elseif(NOT KABLAM_MAKENSIS)
    message(STATUS "Kablam packages not made: makensis not found (install nsis)")
else()
    set(package_dir ${PROJECT_BINARY_DIR}/packages)
    set(package_stage ${CMAKE_CURRENT_BINARY_DIR}/package-stage)
    set(packages
        ${package_dir}/Kablam-${PROJECT_VERSION}-portable.zip
        ${package_dir}/Kablam-${PROJECT_VERSION}-setup.exe)
    add_custom_command(OUTPUT ${packages}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_stage}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${package_stage}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Kablam> $<TARGET_FILE:Pling> ${help_files}
                ${package_stage}
        COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/skingen.py ${package_stage}/skin
        COMMAND ${PROJECT_SOURCE_DIR}/tools/package.sh --version ${PROJECT_VERSION} --icon ${icon}
                ${package_stage} ${package_dir}
        DEPENDS Kablam Pling kablam_icon ${help_files} ${icon}
                ${PROJECT_SOURCE_DIR}/tools/package.sh
                ${CMAKE_CURRENT_SOURCE_DIR}/Kablam.nsi
                ${KABLAM_SKINGEN_SOURCES}
                ${CMAKE_CURRENT_SOURCE_DIR}/ReadMe.txt
                ${PROJECT_SOURCE_DIR}/LICENSE
        COMMENT "Packaging Kablam ${PROJECT_VERSION}: portable zip and installer"
        VERBATIM)
    add_custom_target(kablam_packages ALL DEPENDS ${packages})
endif()
