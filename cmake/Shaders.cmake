# The four shader files the game reads from its working directory, staged into the run folder.
set(MORA_SHADER_FILES Diffuse.vsh Col.psh DiffuseTex.vsh ColTex.psh)
foreach(shader IN LISTS MORA_SHADER_FILES)
  configure_file(${PROJECT_SOURCE_DIR}/shaders/${shader} ${MORA_RUN_DIR}/${shader} COPYONLY)
endforeach()
