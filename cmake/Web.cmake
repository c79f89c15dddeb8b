# The game as a web page (Emscripten): haybop.html, haybop.js and
# haybop.wasm, with the artwork files and the speaker's own small module
# embedded in the working folder of the page's file system, so the game
# reads FARM.SHP and FARM.PAL as it does from disk.

haybop_library(haybop_web device/web haybop_host haybop_device)

# The speaker runs where the browser makes its sound, as a module of its own
# with the host layer's timeline and synthesis and nothing else.
add_executable(haybop_speaker src/device/web/speaker_main.cpp
               src/device/host/speaker.cpp src/device/host/card_clock.cpp
               src/device/host/tone_synth.cpp)
# It sees the host layer's headers alone, as a library linking only it would,
# and those of its own folder, for the page's timing it shares with the game.
haybop_stage_dir(haybop_host host_headers)
haybop_stage_dir(haybop_web web_headers)
target_include_directories(haybop_speaker PRIVATE ${host_headers} ${web_headers})
target_compile_options(haybop_speaker PRIVATE -fno-exceptions)
target_link_options(haybop_speaker PRIVATE -fno-exceptions -sSTANDALONE_WASM --no-entry)
set_target_properties(haybop_speaker PROPERTIES SUFFIX ".wasm")

set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/src/device/web)
add_executable(haybop_page src/shell/web_main.cpp)
target_link_libraries(haybop_page PRIVATE haybop_replay haybop_shell haybop_web)
target_compile_definitions(haybop_page PRIVATE HAYBOP_VERSION="${PROJECT_VERSION}")
add_dependencies(haybop_page haybop_art_files haybop_speaker)
set_target_properties(haybop_page PROPERTIES OUTPUT_NAME haybop SUFFIX ".html")
set(speaker_wasm $<TARGET_FILE:haybop_speaker>)
target_link_options(haybop_page PRIVATE
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_IMPORTS=[hb_wait,hb_wait_for_player]
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH
  -sINITIAL_MEMORY=16MB
  -sENVIRONMENT=web
  # Debian's emcc calls its HTML minifier wrongly; the page is small anyway.
  -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=[_main,_hb_key_down,_hb_fit_picture,_hb_volume_adjust,_hb_volume_gain,_hb_volume_title,_hb_message_space,_hb_message_arrived]
  # SHELL: keeps each option with its value; the list would merge repeats.
  "SHELL:--js-library ${web_dir}/web_platform.js"
  "SHELL:--js-library ${web_dir}/web_replay.js"
  "SHELL:--js-library ${web_dir}/touch_keys.js"
  "SHELL:--shell-file ${web_dir}/shell.html"
  "SHELL:--embed-file ${HAYBOP_ART_SHP}@/FARM.SHP"
  "SHELL:--embed-file ${HAYBOP_ART_PAL}@/FARM.PAL"
  "SHELL:--embed-file ${speaker_wasm}@/audio/speaker.wasm")
set_property(TARGET haybop_page APPEND PROPERTY LINK_DEPENDS
  ${web_dir}/web_platform.js ${web_dir}/web_replay.js ${web_dir}/touch_keys.js ${web_dir}/shell.html
  ${HAYBOP_ART_SHP} ${HAYBOP_ART_PAL})

# The shot scanner in WebAssembly for Node.js, to compare its flights with
# the native build's (bench/measure_shots.sh); built only when asked for.
add_executable(haybop_shotscan_node EXCLUDE_FROM_ALL tools/shotscan/shotscan.cpp)
target_link_libraries(haybop_shotscan_node PRIVATE haybop_shell haybop_virtual)
set_target_properties(haybop_shotscan_node PROPERTIES OUTPUT_NAME haybop_shotscan SUFFIX ".js")
target_link_options(haybop_shotscan_node PRIVATE -fexceptions -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH
  # One file, the module inlined: this Emscripten would fetch() it, which
  # Node.js of today has but cannot use on a path.
  -sSINGLE_FILE)
# The same on the C library's sine and cosine, as the native pair has.
add_executable(haybop_shotscan_node_library EXCLUDE_FROM_ALL tools/shotscan/shotscan.cpp
               tools/shotscan/library_trig.cpp)
target_link_libraries(haybop_shotscan_node_library PRIVATE haybop_shell haybop_virtual)
set_target_properties(haybop_shotscan_node_library PROPERTIES OUTPUT_NAME haybop_shotscan_library
                                                              SUFFIX ".js")
target_link_options(haybop_shotscan_node_library PRIVATE -fexceptions -sENVIRONMENT=node
                    -sALLOW_MEMORY_GROWTH -sSINGLE_FILE)
