# The program's pictures: name in namespace Imagens, then the PNG file in png/ (without ".png").
set(KYM_IMAGENS
    AjudaTexto ajuda_texto
    AjudaIcone ajuda_icone
    AbrirArtigo abrir_artigo
    Informacao informacao
    Erro erro
    Interrogacao interrogacao
    Alerta alerta
    Aviso18 aviso_18
    Alerta18 alerta_18
)
