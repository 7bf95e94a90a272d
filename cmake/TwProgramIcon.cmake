# The icon of a window program on Windows: Explorer and shortcuts show it for the .exe,
# and the program's windows load it (forms::programIcon) by its resource number.
set(TW_PROGRAM_ICON_RESOURCE 1004)

# tw_add_program_icon(TARGET ICON_FILE): builds the .ico file into TARGET as that resource.
function(tw_add_program_icon target icon)
  set(rc ${PROJECT_BINARY_DIR}/generated/resources/${target}_icon.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT "@TW_PROGRAM_ICON_RESOURCE@ ICON \"@icon@\"\n" @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${icon})
endfunction()
