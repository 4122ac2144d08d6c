# Run by `cmake --install` of the Debian package's tree (see package.cmake):
# strips the installed programs quandrel_programs in quandrel_bindir (under
# the install prefix, within DESTDIR) with quandrel_strip, as dh_strip does.
if(NOT quandrel_strip)
    message(FATAL_ERROR "No strip program: install binutils")
endif()
foreach(program IN LISTS quandrel_programs)
    set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${quandrel_bindir}/${program}")
    message(STATUS "Stripping: ${path}")
    execute_process(COMMAND ${quandrel_strip} --remove-section=.comment --remove-section=.note ${path}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${quandrel_strip} could not strip ${path}")
    endif()
endforeach()
