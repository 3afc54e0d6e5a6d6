# effect_bench drives the program's own main window (TKablamWindow) for its
# launch figures, so it links the program's objects, less its entry.
target_link_libraries(effect_bench PRIVATE kablam_program)

# The floor of the idle figure, and the program it is compared with: the
# bench copies both from its own folder.
add_executable(effect_idle_floor WIN32 effect_idle_floor.cpp)
target_link_libraries(effect_idle_floor PRIVATE kablam_settings Pling user32)
add_dependencies(effect_bench effect_idle_floor Kablam)
