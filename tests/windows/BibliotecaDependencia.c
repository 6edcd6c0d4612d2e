// Needed by teste-biblioteca.dll, as OpenSSL's DLLs are by libcurl's.
__declspec(dllexport) int ValorDependencia(void)
{
    return 42;
}
