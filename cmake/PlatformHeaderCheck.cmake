# Run as a script (cmake -DHOST_CXX=... -DINCLUDE_DIR=... -DWORK_DIR=...
# -DOUTPUT=... -P): writes the C++ source OUTPUT which, compiled against the
# platform's own headers, asserts that every integer constant our windows.h
# and shellapi.h (in INCLUDE_DIR) define has the platform's value there, and
# in a 64-bit build that every record they define has the platform's size
# and alignment (our layer is built for 64-bit hosts only).
#
# Our headers are read with the build machine's compiler: the preprocessor
# lists their macros, those whose definitions are integer expressions are
# kept, and a small program built against our headers prints their values
# and the records' sizes. A constant the platform's headers do not define
# is not compared.

cmake_minimum_required(VERSION 3.25)

function(preprocess output source)
    execute_process(COMMAND ${HOST_CXX} -std=c++20 -E -P ${ARGN} -I ${INCLUDE_DIR} ${source}
        OUTPUT_VARIABLE text RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Cannot preprocess ${source} with ${HOST_CXX}")
    endif()
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/ours.cpp "#include <windows.h>\n#include <shellapi.h>\n")
file(WRITE ${WORK_DIR}/baseline.cpp "#include <stddef.h>\n#include <stdint.h>\n")
preprocess(ours ${WORK_DIR}/ours.cpp -dM)
preprocess(baseline ${WORK_DIR}/baseline.cpp -dM)
preprocess(declarations ${WORK_DIR}/ours.cpp)

# The records: the first name after the closing brace of each typedef.
string(REGEX MATCHALL "}[ \t]*[A-Z][A-Z0-9_]*[ \t]*[,;]" record_ends "${declarations}")
set(records)
foreach(record_end IN LISTS record_ends)
    string(REGEX MATCH "[A-Z][A-Z0-9_]*" record "${record_end}")
    list(APPEND records ${record})
endforeach()
list(REMOVE_DUPLICATES records)
list(SORT records)

# Object-like macros only: a name, one space, the definition.
set(macro_line "#define ([A-Za-z][A-Za-z0-9_]*) ([^\n]+)")
string(REGEX MATCHALL "${macro_line}" baseline_lines "${baseline}")
set(builtin)
foreach(line IN LISTS baseline_lines)
    string(REGEX MATCH "^#define ([A-Za-z0-9_]+)" name "${line}")
    list(APPEND builtin ${CMAKE_MATCH_1})
endforeach()

string(REGEX MATCHALL "${macro_line}" lines "${ours}")
set(names)
foreach(line IN LISTS lines)
    string(REGEX MATCH "^${macro_line}$" matched "${line}")
    set(name ${CMAKE_MATCH_1})
    if(NOT name IN_LIST builtin)
        list(APPEND names ${name})
        set(definition_${name} "${CMAKE_MATCH_2}")
    endif()
endforeach()

# An integer expression is made of numbers, operators, casts to the
# platform's integer types and names of other integer expressions: repeat
# until no more names qualify.
set(integer_types BYTE CHAR WORD SHORT USHORT INT UINT LONG ULONG DWORD LONG_PTR ULONG_PTR INT_PTR UINT_PTR
    WPARAM LPARAM LRESULT COLORREF char short int long unsigned)
set(integers)
set(pending ${names})
set(found TRUE)
while(found)
    set(found FALSE)
    set(still_pending)
    foreach(name IN LISTS pending)
        string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*|0[xX][0-9a-fA-F]+[uUlL]*|[0-9]+[uUlL]*|[^ \t]"
            tokens "${definition_${name}}")
        set(integer TRUE)
        foreach(token IN LISTS tokens)
            if(token MATCHES "^[A-Za-z_]")
                if(NOT token IN_LIST integer_types AND NOT token IN_LIST integers)
                    set(integer FALSE)
                    break()
                endif()
            elseif(NOT token MATCHES "^([0-9]|[-()|&~+<>*/^]$)")
                set(integer FALSE)
                break()
            endif()
        endforeach()
        if(integer)
            list(APPEND integers ${name})
            set(found TRUE)
        else()
            list(APPEND still_pending ${name})
        endif()
    endforeach()
    set(pending ${still_pending})
endwhile()
list(SORT integers)

# Our values, printed by a program built against our headers: "NAME VALUE"
# for a constant, "NAME SIZE ALIGNMENT" for a record.
set(printer "#include <windows.h>\n#include <shellapi.h>\n\n#include <cstdio>\n#include <type_traits>\n\n")
string(APPEND printer "template <typename T> void print(const char* name, T value)\n{\n"
    "    if constexpr (std::is_integral_v<T>)\n"
    "        std::printf(\"%s %lld\\n\", name, static_cast<long long>(value));\n}\n\n"
    "template <typename T> void printRecord(const char* name)\n{\n"
    "    std::printf(\"%s %zu %zu\\n\", name, sizeof(T), alignof(T));\n}\n\nint main()\n{\n")
foreach(name IN LISTS integers)
    string(APPEND printer "    print(\"${name}\", ${name});\n")
endforeach()
foreach(record IN LISTS records)
    string(APPEND printer "    printRecord<${record}>(\"${record}\");\n")
endforeach()
string(APPEND printer "}\n")
file(WRITE ${WORK_DIR}/printer.cpp "${printer}")
execute_process(COMMAND ${HOST_CXX} -std=c++20 -I ${INCLUDE_DIR} -o ${WORK_DIR}/printer ${WORK_DIR}/printer.cpp
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "Cannot build ${WORK_DIR}/printer.cpp with ${HOST_CXX}")
endif()
execute_process(COMMAND ${WORK_DIR}/printer OUTPUT_VARIABLE values RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${WORK_DIR}/printer failed")
endif()

set(check "// Made at build time from libs/winapi's headers by PlatformHeaderCheck.cmake.\n")
string(APPEND check "// Compiled against the platform's headers, it fails on a constant or a record\n"
    "// of ours that differs from the platform's.\n#include <windows.h>\n#include <shellapi.h>\n")
string(REGEX MATCHALL "[A-Za-z][A-Za-z0-9_]* [0-9]+ [0-9]+\n" triples "${values}")
string(APPEND check "\n#ifdef _WIN64\n")
foreach(triple IN LISTS triples)
    string(STRIP "${triple}" triple)
    string(REPLACE " " ";" triple "${triple}")
    list(GET triple 0 record)
    list(GET triple 1 size)
    list(GET triple 2 alignment)
    string(APPEND check "static_assert(sizeof(${record}) == ${size} && alignof(${record}) == ${alignment},\n"
        "    \"${record} has size ${size} and alignment ${alignment} in libs/winapi/include, not the platform's\");\n")
endforeach()
string(APPEND check "#endif\n")
string(REGEX MATCHALL "[A-Za-z][A-Za-z0-9_]* -?[0-9]+\n" pairs "${values}")
foreach(pair IN LISTS pairs)
    string(STRIP "${pair}" pair)
    string(REPLACE " " ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 value)
    string(APPEND check "\n#ifdef ${name}\nstatic_assert(static_cast<long long>(${name}) == ${value}LL,\n"
        "    \"${name} is ${value} in libs/winapi/include, not the platform's value\");\n#endif\n")
endforeach()
file(WRITE ${OUTPUT}.new "${check}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
