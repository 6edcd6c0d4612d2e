# Warns when a service host is still a documentation address (192.0.2.0/24, 198.51.100.0/24, 203.0.113.0/24,
# the defaults among them): nothing answers there, so every branch without its own URL row would wait for the
# connection time-out before failing. Also runs on its own: cmake -DKYM_HOST_PRODUCAO=... -DKYM_HOST_HOMOLOGACAO=...
# -P cmake/HostsServico.cmake
set(kym_hosts_exemplo "")
foreach(host KYM_HOST_PRODUCAO KYM_HOST_HOMOLOGACAO)
    if("${${host}}" MATCHES "^(192\\.0\\.2|198\\.51\\.100|203\\.0\\.113)\\.[0-9]+$")
        list(APPEND kym_hosts_exemplo "${host} (${${host}})")
    endif()
endforeach()
if(kym_hosts_exemplo)
    list(JOIN kym_hosts_exemplo ", " kym_lista)
    message(WARNING "Service hosts left at documentation addresses that never answer: ${kym_lista}. A branch "
                    "without a URL row in filial_config_fp_url would wait for the connection time-out. Set the "
                    "real addresses: -DKYM_HOST_PRODUCAO=<production IP> -DKYM_HOST_HOMOLOGACAO=<homologation IP>.")
endif()
