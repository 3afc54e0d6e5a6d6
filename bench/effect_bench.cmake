# effect_bench drives the program's own main window (TKablamWindow) for its
# launch figures, so it is built with the program's sources, less its entry.
get_target_property(program_sources Kablam SOURCES)
get_target_property(program_dir Kablam SOURCE_DIR)
foreach(source IN LISTS program_sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${program_dir})
    if(source MATCHES "\\.cpp$" AND NOT source MATCHES "/Main_win\\.cpp$")
        target_sources(effect_bench PRIVATE ${source})
    endif()
endforeach()
target_link_libraries(effect_bench PRIVATE gdiplus gdi32 user32 shell32)

# The floor of the idle figure, and the program it is compared with: the
# bench copies both from its own folder.
add_executable(effect_idle_floor WIN32 effect_idle_floor.cpp)
target_link_libraries(effect_idle_floor PRIVATE kablam_settings Pling user32)
add_dependencies(effect_bench effect_idle_floor Kablam)
