# tramonta_fuzz as fuzz/CMakeLists.txt defines it, called in script mode with a word before any
# keyword and with a keyword that names nothing: each call must stop with a message naming what it
# would have dropped. Run as `cmake -DFUENTE=fuzz/CMakeLists.txt -DCASO=<n> -P` (ctest: fuzz_argumentos).
file(READ "${FUENTE}" _texto)
string(REGEX MATCH "function\\(tramonta_fuzz nombre\\).*endfunction\\(\\)" _funcion "${_texto}")
if(NOT _funcion)
    message(FATAL_ERROR "no tramonta_fuzz in ${FUENTE}")
endif()
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/fuzz_argumentos_${CASO}.cmake" "${_funcion}\n")
include("${CMAKE_CURRENT_BINARY_DIR}/fuzz_argumentos_${CASO}.cmake")
if(CASO STREQUAL "suelta")
    tramonta_fuzz(prueba ${CMAKE_CURRENT_LIST_DIR}/suelta.cpp FUENTES ${CMAKE_CURRENT_LIST_DIR}/otra.cpp)
elseif(CASO STREQUAL "vacia")
    tramonta_fuzz(prueba FUENTES ${CMAKE_CURRENT_LIST_DIR}/otra.cpp BIBLIOTECAS)
endif()
