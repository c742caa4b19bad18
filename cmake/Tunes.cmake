# The two tunes, as rix4-compose writes them: the native tool, or in a build
# for another machine the one imported from a native build.
#
#   rix4_compose_tunes(DIR OUTPUTS)   the rule that composes DIR/rix4_1.s3m and
#                                     DIR/rix4_2.s3m; OUTPUTS gets their paths
function(rix4_compose_tunes dir outputs_var)
  set(outputs ${dir}/rix4_1.s3m ${dir}/rix4_2.s3m)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND rix4-compose ${dir}
    DEPENDS rix4-compose
    COMMENT "Composing rix4_1.s3m and rix4_2.s3m"
    VERBATIM)
  set(${outputs_var} ${outputs} PARENT_SCOPE)
endfunction()
