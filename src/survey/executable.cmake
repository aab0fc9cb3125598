# The cvsu executable, defined once every library target exists.
add_executable(cvsu ${CMAKE_SOURCE_DIR}/src/survey/main.cpp)
target_link_libraries(cvsu PRIVATE survey details reports platform_term)
# The colour record's placement in the executable file.
target_link_options(cvsu PRIVATE -Wl,-T,${CMAKE_SOURCE_DIR}/src/survey/colourrecord.ld)
set_target_properties(cvsu PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/survey/colourrecord.ld)
