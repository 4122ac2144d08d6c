# The page in the game's languages (included by web/CMakeLists.txt): the
# catalogues, the fonts of the languages other than English cut down to the
# characters their catalogues use, and the page's own texts, each fetched
# only by a page in its language (languages.js), the catalogue put where
# the game finds it as on the desktop (/quandrel/locale/).

# The catalogues are compiled by quandrel-catalogues built for the machine
# that builds, as make_sounds is, from the same sources as the desktop's.
set(catalogue_tool ${CMAKE_CURRENT_BINARY_DIR}/quandrel-catalogues)
set(catalogue_tool_sources
    ${PROJECT_SOURCE_DIR}/tools/catalogues/main.cpp ${PROJECT_SOURCE_DIR}/tools/catalogues/text_extraction.cpp
    ${PROJECT_SOURCE_DIR}/src/text/catalogue.cpp ${PROJECT_SOURCE_DIR}/src/text/language.cpp
    ${PROJECT_SOURCE_DIR}/src/text/plural_rule.cpp ${PROJECT_SOURCE_DIR}/src/text/po_file.cpp
    ${PROJECT_SOURCE_DIR}/src/text/pseudo_language.cpp ${PROJECT_SOURCE_DIR}/src/text/translation.cpp)
add_custom_command(OUTPUT ${catalogue_tool}
    COMMAND ${QUANDREL_HOST_CXX} -std=c++17 -O1 -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_SOURCE_DIR}/tools/catalogues
            ${catalogue_tool_sources} -o ${catalogue_tool}
    DEPENDS ${catalogue_tool_sources}
    COMMENT "Building quandrel-catalogues for this machine")
set(web_catalogues)
foreach(language ${QUANDREL_LANGUAGES})
    set(catalogue ${site}/locale/${language}.mo)
    add_custom_command(OUTPUT ${catalogue} ${catalogue}.gz ${catalogue}.br
        COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/locale
        COMMAND ${catalogue_tool} compile ${PROJECT_SOURCE_DIR}/po/${language}.po ${catalogue}
        COMMAND ${QUANDREL_GZIP} -9 -n -k -f ${catalogue}
        COMMAND ${QUANDREL_BROTLI} -q 11 -k -f ${catalogue}
        DEPENDS ${catalogue_tool} ${PROJECT_SOURCE_DIR}/po/${language}.po
        COMMENT "Compiling the ${language} catalogue")
    list(APPEND web_catalogues ${catalogue} ${catalogue}.gz ${catalogue}.br)
endforeach()

# The languages' faces and the table of which language loads which.
find_program(QUANDREL_PYTHON python3 DOC "Runs the browser test and the local server")
set(faces_js ${CMAKE_CURRENT_BINARY_DIR}/faces.js)
set(language_fonts ${site}/font-latin.woff2 ${site}/font-ru.woff2 ${site}/font-ja.woff2 ${site}/font-zh.woff2)
foreach(language ${QUANDREL_LANGUAGES})
    list(APPEND language_fonts ${site}/page-${language}.json)
endforeach()
set(language_sources ${PROJECT_SOURCE_DIR}/src/text/language.cpp ${PROJECT_SOURCE_DIR}/src/game/game.h)
foreach(language ${QUANDREL_LANGUAGES})
    list(APPEND language_sources ${PROJECT_SOURCE_DIR}/po/${language}.po)
endforeach()
add_custom_command(OUTPUT ${faces_js} ${language_fonts}
    COMMAND ${QUANDREL_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/web_fonts.py --pyftsubset ${QUANDREL_PYFTSUBSET}
            --latin ${QUANDREL_FONT} --japanese ${QUANDREL_JAPANESE_FONT} --chinese ${QUANDREL_CHINESE_FONT}
            --sources ${PROJECT_SOURCE_DIR} --site ${site} --faces-js ${faces_js}
            --page-texts ${CMAKE_CURRENT_SOURCE_DIR}/page_texts.json
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web_fonts.py ${CMAKE_CURRENT_SOURCE_DIR}/page_texts.json ${language_sources}
    COMMENT "Subsetting the fonts of the languages")
# The page's texts compressed as the site's other files are; the fonts are
# brotli within already.
set(compressed_texts)
foreach(language ${QUANDREL_LANGUAGES})
    set(file ${site}/page-${language}.json)
    add_custom_command(OUTPUT ${file}.gz ${file}.br
        COMMAND ${QUANDREL_GZIP} -9 -n -k -f ${file}
        COMMAND ${QUANDREL_BROTLI} -q 11 -k -f ${file}
        DEPENDS ${faces_js}
        COMMENT "Compressing page-${language}.json")
    list(APPEND compressed_texts ${file}.gz ${file}.br)
endforeach()
add_custom_target(quandrel_web_languages DEPENDS ${web_catalogues} ${faces_js} ${language_fonts} ${compressed_texts})
add_dependencies(quandrel_web quandrel_web_languages)

target_link_options(quandrel_web PRIVATE
    "SHELL:--pre-js ${faces_js}"
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/page_texts.js"
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/languages.js")
set_property(TARGET quandrel_web APPEND PROPERTY LINK_DEPENDS
    ${faces_js} ${CMAKE_CURRENT_SOURCE_DIR}/page_texts.js ${CMAKE_CURRENT_SOURCE_DIR}/languages.js)

# The page in Chromium in several languages: its texts, the canvas's in
# their fonts, and what each language fetched.
add_test(NAME languages_in_browser
    COMMAND ${QUANDREL_PYTHON} ${PROJECT_SOURCE_DIR}/tests/web/languages_in_browser.py ${site}
            --screenshots ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(languages_in_browser PROPERTIES TIMEOUT 300)
