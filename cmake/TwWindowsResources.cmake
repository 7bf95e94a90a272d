# A version resource (product, file and product version from the project version,
# description, copyright) on every .exe and .dll of the suite, so that Explorer's
# Properties and an office's inventory tools name them; and each window program's icon. A new program gets a line in
# the table below.
set(tw_file_descriptions
  "scrivo|Scrivo: documents attached to Tallywick's customers, parts and invoices"
  "quillon|Quillon: imports a handheld's sales documents into Tallywick's books"
  "lumifold|Lumifold: pictures converted and attached to price-book parts"
  "pzconvert|pzconvert: converts pictures to Windows bitmaps"
  "tallydump|tallydump: shows Tallywick's record files"
  "tallygen|tallygen: makes sample Tallywick data folders"
  "tallycheck|tallycheck: checks a whole Tallywick data folder"
  "prismo|prismo: the picture conversion library"
  "prismo_folder_picker|prismo's folder picker")

# Four numbers for the binary version fields: 0.1 is 0,1,0,0.
set(tw_version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
foreach(part IN ITEMS ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  list(APPEND tw_version_parts ${part})
endforeach()
list(LENGTH tw_version_parts tw_version_count)
while(tw_version_count LESS 4)
  list(APPEND tw_version_parts 0)
  math(EXPR tw_version_count "${tw_version_count} + 1")
endwhile()
list(JOIN tw_version_parts "," TW_RC_VERSION_COMMAS)

foreach(entry IN LISTS tw_file_descriptions)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 TW_RC_NAME)
  list(GET entry 1 TW_RC_DESCRIPTION)
  if(NOT TARGET ${TW_RC_NAME})
    continue()
  endif()
  get_target_property(type ${TW_RC_NAME} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(TW_RC_FILE_TYPE VFT_APP)
    set(TW_RC_FILE ${TW_RC_NAME}.exe)
  else()
    set(TW_RC_FILE_TYPE VFT_DLL)
    set(TW_RC_FILE ${TW_RC_NAME}.dll)
  endif()
  set(rc ${PROJECT_BINARY_DIR}/generated/resources/${TW_RC_NAME}.rc)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in ${rc} @ONLY)
  target_sources(${TW_RC_NAME} PRIVATE ${rc})
endforeach()

foreach(program IN LISTS TW_WINDOWED_PROGRAMS)
  tw_add_program_icon(${program} ${PROJECT_SOURCE_DIR}/share/icons/tallywick-${program}.ico)
endforeach()
