# The four shader files the game reads from its working directory, staged into the run folder.
foreach(shader Diffuse.vsh Col.psh DiffuseTex.vsh ColTex.psh)
  configure_file(${PROJECT_SOURCE_DIR}/shaders/${shader} ${MORA_RUN_DIR}/${shader} COPYONLY)
endforeach()
