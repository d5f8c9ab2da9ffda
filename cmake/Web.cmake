# The web build (emcmake cmake -DCELLKEEP_WEB_DEPS=build-web/deps/prefix): the same targets the
# desktop build finds as packages, made from the libraries scripts/web-deps.sh built for wasm and
# from Debian's header-only packages, so the rest of the build does not know it is on the web.
enable_language(C)
set(CELLKEEP_WEB_DEPS "" CACHE PATH "prefix of the wasm libraries (scripts/web-deps.sh)")
if(NOT EXISTS "${CELLKEEP_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "CELLKEEP_WEB_DEPS must name the prefix scripts/web-deps.sh fills")
endif()

# Debian's header-only libraries, each linked into a folder of its own: putting /usr/include on the
# path would mix the host's C library into the wasm build.
set(WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${WEB_HEADERS})
foreach(dir nlohmann glm fmt spdlog CLI)
  if(NOT EXISTS ${WEB_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

function(web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${WEB_HEADERS}" ${ARGN})
endfunction()
web_interface(glm::glm INTERFACE_COMPILE_DEFINITIONS "GLM_FORCE_PURE")
web_interface(nlohmann_json::nlohmann_json)
web_interface(CLI11::CLI11)
web_interface(fmt::fmt INTERFACE_COMPILE_DEFINITIONS "FMT_HEADER_ONLY")
web_interface(spdlog::spdlog INTERFACE_COMPILE_DEFINITIONS "SPDLOG_HEADER_ONLY;SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # no threads on the web
add_compile_definitions(CELLKEEP_ONE_THREAD)               # so work set aside runs at once
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)        # WebGL 2 comes with the link flags

# SQLite from its amalgamation: one connection on one thread.
add_library(cellkeep_sqlite STATIC ${CELLKEEP_WEB_DEPS}/sqlite/sqlite3.c)
target_include_directories(cellkeep_sqlite SYSTEM PUBLIC ${CELLKEEP_WEB_DEPS}/sqlite)
target_compile_definitions(cellkeep_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_OMIT_DEPRECATED SQLITE_DQS=0 SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(cellkeep_sqlite PRIVATE -w -Oz)
add_library(SQLite::SQLite3 ALIAS cellkeep_sqlite)

function(web_static name)  # name, then the archives in link order
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(a ${ARGN})
    list(APPEND libs ${CELLKEEP_WEB_DEPS}/lib/${a})
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CELLKEEP_WEB_DEPS}/include;${CELLKEEP_WEB_DEPS}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()
web_static(SDL2::SDL2 libSDL2.a)
web_static(SDL2_ttf::SDL2_ttf libSDL2_ttf.a libfreetype.a)
web_static(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)

# libc++ 13 has its coroutines under <experimental/coroutine>: a forwarding <coroutine>.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/web/compat)
# Routines hand control straight to each other (symmetric transfer), which needs tail calls;
# the game's errors (a refused level) are exceptions.
add_compile_options(-mtail-call -fexceptions -Wno-deprecated-experimental-coroutine)
# Only those: emcc's wasm backend hands a value passed by copy (a glm::vec3, a colour) to a
# tail call as a pointer into the caller's stack frame, which it has already released, so the callee's
# own frame overwrites the argument (a dropped knight measured from a wrong point). The routines' hand-overs
# stay tail calls (they are required ones); no call the optimiser chose becomes one.
add_compile_options(-fno-optimize-sibling-calls)
add_link_options(-mtail-call -fexceptions)

# The page's program (cellkeep.js + .wasm + .data) and the driver for node (drive.js).
set(CELLKEEP_WEB_FONTS "${CMAKE_SOURCE_DIR}/assets/fonts" CACHE PATH "fonts packed into the page (web.sh subsets them)")
function(cellkeep_web_targets)
  # The frame's hot paths (engine, renderer) are built for speed, the rest of the game for size.
  # (emcc turns inlining off for the whole link when it sees -Os: back on here)
  target_compile_options(cellkeep_engine PRIVATE -O2 -finline-functions)
  target_compile_options(cellkeep_platform PRIVATE -O2 -finline-functions)
  set(common
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
    # SDL's audio needs these; a file keeps their "$" away from make
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/platform/web/page/library-funcs.json
    -sMINIFY_HTML=0)
  set_target_properties(cellkeep PROPERTIES SUFFIX ".js")
  target_link_options(cellkeep PRIVATE ${common}
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_cellkeep_page_event\",\"_cellkeep_drive\"]"
    "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"FS\",\"IDBFS\",\"addRunDependency\",\"removeRunDependency\"]"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/page/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/levels@/assets/levels"
    "SHELL:--preload-file ${CELLKEEP_WEB_FONTS}/DejaVuSans.ttf@/assets/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${CELLKEEP_WEB_FONTS}/DejaVuSans-Bold.ttf@/assets/fonts/DejaVuSans-Bold.ttf")
  # the packed files are inputs of the link too
  file(GLOB web_levels ${CMAKE_SOURCE_DIR}/assets/levels/*)
  set_property(TARGET cellkeep APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/page/pre.js
    ${CELLKEEP_WEB_FONTS}/DejaVuSans.ttf ${CELLKEEP_WEB_FONTS}/DejaVuSans-Bold.ttf ${web_levels})

  add_executable(cellkeep_drive ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  target_link_libraries(cellkeep_drive PRIVATE cellkeep_app)
  set_target_properties(cellkeep_drive PROPERTIES OUTPUT_NAME drive SUFFIX ".js")
  target_link_options(cellkeep_drive PRIVATE ${common}
    -sENVIRONMENT=node -lnodefs.js -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=0 -sEXIT_RUNTIME=1
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/page/node-pre.js"
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/assets/levels@/assets/levels")
  set_property(TARGET cellkeep_drive APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/page/node-pre.js)
endfunction()
