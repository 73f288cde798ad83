# Embeds the application manifest (src/resources/app.manifest.in) in a Windows program as
# its resource 1 of type 24 (RT_MANIFEST), compiled by windres like the other resources.
function(brivana_embed_manifest target)
  set(MANIFEST_PROGRAM ${target})
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/resources/app.manifest.in ${manifest} @ONLY)
  file(CONFIGURE OUTPUT ${script} CONTENT "1 24 \"${manifest}\"\n" @ONLY)
  target_sources(${target} PRIVATE ${script})
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS ${manifest})
endfunction()
