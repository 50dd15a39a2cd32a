# The two fonts every scene file names ("res/fonts/font3.ttf", "res/fonts/tswd.ttf"), placed in
# the generated assets from free fonts that scripts/setup installs, each with its licence
# beside it ("<name>.LICENSE"). A font that is not installed is left out with a warning: the
# labels then draw with the system font and the engine logs the missing file.
set(BLENVIK_FONT_OUTPUTS)
function(blenvik_font name source licence)
  set(out ${BLENVIK_GENERATED_ASSETS_DIR}/res/fonts/${name})
  if(NOT EXISTS ${source})
    message(WARNING "${source} is not installed (scripts/setup installs it): ${name} is left out")
    return()
  endif()
  set(outputs ${out})
  set(commands COMMAND ${CMAKE_COMMAND} -E copy ${source} ${out})
  if(EXISTS ${licence})
    list(APPEND outputs ${out}.LICENSE)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy ${licence} ${out}.LICENSE)
  endif()
  add_custom_command(OUTPUT ${outputs} ${commands} DEPENDS ${source} VERBATIM
    COMMENT "Placing the font ${name}")
  set(BLENVIK_FONT_OUTPUTS ${BLENVIK_FONT_OUTPUTS} ${outputs} PARENT_SCOPE)
endfunction()

# DejaVu Sans Bold (the Bitstream Vera licence) for the Latin titles and numbers.
blenvik_font(font3.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
             /usr/share/doc/fonts-dejavu-core/copyright)
# WenQuanYi Micro Hei (Apache 2.0 or GPLv3 with the font exception) for the Chinese titles; a
# TrueType collection, which FreeType reads under any name.
blenvik_font(tswd.ttf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
             /usr/share/doc/fonts-wqy-microhei/copyright)
add_custom_target(fonts ALL DEPENDS ${BLENVIK_FONT_OUTPUTS})
