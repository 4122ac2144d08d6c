# The package's programs are built with the flags Debian builds its own
# packages with: the stack protector, fortified string functions, read-only
# relocations bound at start-up. dpkg-buildflags gives them, with whatever a
# packager adds through its environment (DEB_CXXFLAGS_APPEND and the like).
# The build type's flags and the project's own options, -ffp-contract=off
# among them, come after them on the command line, and so win.
find_program(QUANDREL_DPKG_BUILDFLAGS dpkg-buildflags DOC "Prints Debian's build flags")
if(NOT QUANDREL_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags not found: install dpkg-dev")
endif()

# Every hardening feature, BIND_NOW included, unless the packager chose.
if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(quandrel_maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
else()
    set(quandrel_maint_options "hardening=+all")
endif()

function(quandrel_debian_flags name output)
    # Run from the sources, so that -ffile-prefix-map takes their path out
    # of the programs.
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${quandrel_maint_options}"
            ${QUANDREL_DPKG_BUILDFLAGS} --get ${name}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${name} failed")
    endif()
    set(${output} "${flags}" PARENT_SCOPE)
endfunction()

# The project is C++ alone, so CFLAGS has nothing to apply to; CMake reads
# no CPPFLAGS, so the preprocessor's go with the compiler's.
quandrel_debian_flags(CXXFLAGS quandrel_cxxflags)
quandrel_debian_flags(CPPFLAGS quandrel_cppflags)
quandrel_debian_flags(LDFLAGS quandrel_ldflags)
string(APPEND CMAKE_CXX_FLAGS " ${quandrel_cppflags} ${quandrel_cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${quandrel_ldflags}")
message(STATUS "Debian build flags: ${quandrel_cppflags} ${quandrel_cxxflags}; linking: ${quandrel_ldflags}")
