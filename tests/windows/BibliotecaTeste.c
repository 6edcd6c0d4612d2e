// Loads only where teste-dependencia.dll is found.
__declspec(dllimport) int ValorDependencia(void);

__declspec(dllexport) int Valor(void)
{
    return ValorDependencia();
}
