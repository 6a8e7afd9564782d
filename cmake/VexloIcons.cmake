# Icons drawn from text at build time, on every host.
include_guard(GLOBAL)

# vexlo_add_icon(output drawing): makes the .ico (or .cur) file `output`
# from the text drawing `drawing` at build time.
function(vexlo_add_icon output drawing)
    add_custom_command(OUTPUT ${output}
        COMMAND ${VEXLO_ICONGEN} ${drawing} ${output}
        DEPENDS ${VEXLO_ICONGEN} ${drawing}
        COMMENT "Drawing ${output}"
        VERBATIM)
endfunction()
