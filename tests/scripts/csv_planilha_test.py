#!/usr/bin/env python3
"""The journal's CSV opened in a real spreadsheet: LibreOffice Calc, headless, in Brazilian Portuguese, reads every
identifier (authorisation, refund number, CPF, CNPJ) back as text with all its digits, both with Calc's import
defaults (formulas not evaluated) and with formulas evaluated, as Excel does; outside text that looks like a formula
is never evaluated. Exits 77 when LibreOffice cannot run here.
    csv_planilha_test.py ESCREVER_CSV_DIARIO
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"

# One row per value; the row holds it in the four identifier columns.
VALORES = [
    "01234567890",  # a CPF with a leading zero
    "00623904000173",  # a CNPJ with two, 14 digits
    "20261212000001",  # a refund number of 14 digits: scientific notation as a number
    "12345678901234567890",  # 20 digits: a number keeps 15
    "0",
    "",  # an empty cell
    "=1+1",  # outside text: the apostrophe guard, never evaluated
]
IDENTIFICADORES = ["Autorização", "Nº do estorno", "CPF do operador", "CNPJ da filial"]

# Import filter options: separator ";", quote '"', UTF-8, from line 1, no column formats, the locale's language,
# quoted fields not forced to text, special numbers (dates) detected or not, ..., formulas evaluated or not.
MODOS = {
    "Calc's defaults": ("CSV:59,34,76,1,,0,false,false,false,false,false,-1,false", False),
    "formulas evaluated": ("CSV:59,34,76,1,,0,false,true,false,false,false,-1,true", True),
}


def esperado(valor, avaliadas):
    """(type, text) the identifier cell must show."""
    if valor == "":
        return (None, "")
    if valor.isascii() and valor.isdigit():
        return ("string", valor if avaliadas else '="%s"' % valor)
    return ("string", "'" + valor)


def celulas(fods):
    """The first sheet's rows as lists of dicts: type, formula, text, date."""
    linhas = []
    for linha in ET.parse(fods).getroot().iter(TABLE + "table-row"):
        cells = []
        for c in linha:
            if c.tag not in (TABLE + "table-cell", TABLE + "covered-table-cell"):
                continue
            celula = {
                "tipo": c.get(OFFICE + "value-type"),
                "formula": c.get(TABLE + "formula"),
                "texto": "\n".join("".join(p.itertext()) for p in c.iter(TEXT + "p")),
                "data": c.get(OFFICE + "date-value"),
                "valor": c.get(OFFICE + "value"),
            }
            cells += [celula] * min(int(c.get(TABLE + "number-columns-repeated", "1")), 32)
        linhas.append(cells)
    return linhas


def main():
    escritor = sys.argv[1]
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        print("SKIP: LibreOffice (soffice) is not installed; scripts/setup.sh installs it")
        return 77
    work = tempfile.mkdtemp(prefix="kym-csv-planilha-")
    try:
        perfil = "-env:UserInstallation=" + pathlib.Path(work, "perfil").as_uri()
        try:
            versao = subprocess.run([soffice, perfil, "--version"], capture_output=True, text=True, timeout=60)
        except subprocess.TimeoutExpired:
            versao = None
        if versao is None or versao.returncode != 0:
            print("SKIP: LibreOffice does not run here:", versao.stderr if versao else "no answer in 60 s")
            return 77

        # Brazilian Portuguese compiled privately, as the other scripts do, so no system locale is needed.
        locais = os.path.join(work, "locales")
        os.makedirs(locais)
        if subprocess.run(["localedef", "-i", "pt_BR", "-f", "UTF-8", os.path.join(locais, "pt_BR.UTF-8")],
                          capture_output=True).returncode != 0:
            print("FAIL: cannot compile pt_BR.UTF-8 (the locales package; scripts/setup.sh installs it)")
            return 1
        ambiente = dict(os.environ, LOCPATH=locais, LANG="pt_BR.UTF-8", LC_ALL="pt_BR.UTF-8")

        csv = os.path.join(work, "historico.csv")
        subprocess.run([escritor, csv] + VALORES, check=True)

        falhas = []
        for modo, (filtro, avaliadas) in MODOS.items():
            saida = os.path.join(work, "avaliadas" if avaliadas else "padrao")
            r = subprocess.run([soffice, perfil, "--headless", "--norestore", "--infilter=" + filtro,
                                "--convert-to", "fods", "--outdir", saida, csv],
                               env=ambiente, capture_output=True, text=True, timeout=60)
            fods = os.path.join(saida, "historico.fods")
            if not os.path.exists(fods):
                falhas.append("%s: no conversion (status %d): %s%s" % (modo, r.returncode, r.stdout, r.stderr))
                continue
            cabecalho, *linhas = celulas(fods)
            nomes = [c["texto"] for c in cabecalho]
            faltam = [n for n in IDENTIFICADORES + ["Data e hora", "Código do operador"] if n not in nomes]
            if faltam:
                falhas.append("%s: header %s lacks %s" % (modo, nomes, faltam))
                continue
            for valor, linha in zip(VALORES, linhas):
                for nome in IDENTIFICADORES:
                    c = linha[nomes.index(nome)]
                    tipo, texto = esperado(valor, avaliadas)
                    formula = avaliadas and tipo == "string" and not texto.startswith("'")
                    if (c["tipo"], c["texto"], c["formula"] is not None) != (tipo, texto, formula):
                        falhas.append("%s: %r in %s reads as %s %r, formula %s" % (
                            modo, valor, nome, c["tipo"], c["texto"], c["formula"]))
                # Bare digits are still numbers here, so the identifiers' cells are text because of their form.
                c = linha[nomes.index("Código do operador")]
                if (c["tipo"], c["valor"]) != ("float", "10"):
                    falhas.append("%s: the operator's code reads as %s %r" % (modo, c["tipo"], c["texto"]))
                # With dates detected, day before month: the Brazilian rules were applied.
                c = linha[nomes.index("Data e hora")]
                if avaliadas and (c["tipo"], c["data"]) != ("date", "2026-05-04T14:03:27"):
                    falhas.append("%s: the date reads as %s %r" % (modo, c["tipo"], c["data"] or c["texto"]))
            if len(linhas) < len(VALORES):
                falhas.append("%s: %d rows read, %d written" % (modo, len(linhas), len(VALORES)))
        for f in falhas:
            print("FAIL:", f)
        return 1 if falhas else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
