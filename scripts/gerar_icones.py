#!/usr/bin/env python3
"""Desenha os ícones dos botões, o logo e o cadeado do Ciranduvel.

Cada ícone é um desenho de traço (grade 24 x 24, traço de 2 px, pontas
arredondadas, fundo transparente) gravado em três cores:

    <base>_B.png  branco, para botões coloridos (texto branco)
    <base>_C.png  cinza claro, para o botão desabilitado
    <base>_P.png  cinza-escuro, para botões brancos (texto escuro)

Os desenhos são escritos como SVG e convertidos em PNG pelo pequeno programa
tools/svg_para_png.cpp (QtSvg), que este script compila na hora.  Os PNG
gerados ficam em resources/icones e resources/imagens e vão para o
repositório; o build não roda este script.

Uso:  python3 scripts/gerar_icones.py            (gera tudo)
      python3 scripts/gerar_icones.py --lista    (só lista as bases)
"""

import math
import os
import subprocess
import sys
import tempfile

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PASTA_ICONES = os.path.join(RAIZ, "resources", "icones")
PASTA_IMAGENS = os.path.join(RAIZ, "resources", "imagens")
CONVERSOR = os.path.join(RAIZ, "tools", "svg_para_png.cpp")

TAMANHO = 24  # pixels do ícone (a grade do desenho também é 24 x 24)

CORES = {
    "B": "#FFFFFF",  # sobre fundo colorido
    "C": "#B8B8B8",  # desabilitado
    "P": "#222222",  # sobre fundo branco
}

VERDE = "#00B26F"
VERDE_ESCURO = "#006A50"
AZUL = "#1E88E5"
AZUL_ESCURO = "#1565C0"
BRANCO = "#FFFFFF"
CINZA = "#666666"


# ---------------------------------------------------------------------------
# Peças de desenho.  "{c}" é trocado pela cor do estado.

def caminho(d):
    return f'<path d="{d}"/>'


def circulo(cx, cy, r):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}"/>'


def ponto(cx, cy, r=1.2):
    """Círculo cheio (pingo do i, pontos de teclado...)."""
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{{c}}" stroke="none"/>'


def retangulo(x, y, w, h, r=0):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}"/>'


def bloco(x, y, w, h, r=0):
    """Retângulo cheio."""
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" '
            f'fill="{{c}}" stroke="none"/>')


def grupo(transformacao, *pecas):
    return f'<g transform="{transformacao}">' + "".join(pecas) + "</g>"


def tracejado(d, padrao="0.1 3"):
    return f'<path d="{d}" stroke-dasharray="{padrao}"/>'


def fino(*pecas, largura=1.6):
    return f'<g stroke-width="{largura}">' + "".join(pecas) + "</g>"


# Formas que se repetem -----------------------------------------------------

def folha():
    """Folha com a ponta dobrada (canto superior direito)."""
    return [caminho("M13.5 2.5H7A2 2 0 0 0 5 4.5v15a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8Z"),
            caminho("M13.5 2.5V8H19")]


def prancheta():
    return [caminho("M9 4H7A2 2 0 0 0 5 6v13.5a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V6a2 2 0 0 0-2-2h-2"),
            retangulo(9, 2.5, 6, 3.2, 1)]


def anel():
    return circulo(12, 12, 9.5)


def engrenagem():
    """Engrenagem de 8 dentes com furo no meio."""
    dentes, r_ext, r_int = 8, 9.6, 7.0
    pts = []
    for i in range(dentes):
        a = i * 360 / dentes
        for ang, r in ((a - 15, r_int), (a - 9, r_ext), (a + 9, r_ext), (a + 15, r_int)):
            t = math.radians(ang - 90)
            pts.append((12 + r * math.cos(t), 12 + r * math.sin(t)))
    d = f"M{pts[0][0]:.2f} {pts[0][1]:.2f}"
    for k in range(1, len(pts) + 1):
        x, y = pts[k % len(pts)]
        if k % 4 == 0:  # vale entre dois dentes: arco do círculo interno
            d += f"A{r_int} {r_int} 0 0 1 {x:.2f} {y:.2f}"
        elif k % 4 == 2:  # topo do dente: arco do círculo externo
            d += f"A{r_ext} {r_ext} 0 0 1 {x:.2f} {y:.2f}"
        else:
            d += f"L{x:.2f} {y:.2f}"
    return [caminho(d + "Z"), circulo(12, 12, 3)]


def letras(texto, x, y, alt=5.0, larg=3.2, esp=1.4):
    """Letras de traço (maiúsculas) para rótulos como PDF e CSV."""
    h, w = alt, larg
    formas = {
        "P": lambda x0: f"M{x0} {y + h}V{y}h{w * .55}a{w * .45} {h * .27} 0 0 1 0 {h * .54}H{x0}",
        "D": lambda x0: f"M{x0} {y}v{h}h{w * .35}a{w * .65} {h / 2} 0 0 0 0-{h}Z",
        "F": lambda x0: f"M{x0 + w} {y}H{x0}v{h}M{x0} {y + h * .5}h{w * .75}",
        "C": lambda x0: f"M{x0 + w} {y + h * .18}a{w / 2} {h / 2} 0 1 0 0 {h * .64}",
        "S": lambda x0: (f"M{x0 + w} {y + h * .12}C{x0 + w * .6} {y - h * .05} {x0} {y} {x0} {y + h * .27}"
                         f"S{x0 + w} {y + h * .48} {x0 + w} {y + h * .73}S{x0 + w * .4} {y + h * 1.05} {x0} {y + h * .88}"),
        "V": lambda x0: f"M{x0} {y}l{w / 2} {h}l{w / 2}-{h}",
    }
    return [caminho(formas[ch](round(x + i * (w + esp), 2))) for i, ch in enumerate(texto)]


# ---------------------------------------------------------------------------
# Os desenhos.  Chave: nome da base; valor: lista de peças.

D = {}

# Menu lateral ---------------------------------------------------------------
D["Bvot"] = [retangulo(4, 2.5, 16, 19, 2.5),
             caminho("M7.5 8l1.5 1.5 2.5-3"), caminho("M13.5 8.2h3"),
             caminho("M7.5 13.5l1.5 1.5 2.5-3"), caminho("M13.5 13.7h3"),
             caminho("M8 18h8.5")]
D["Bcar"] = [caminho("M9.5 6H5.5A2 2 0 0 0 3.5 8v11.5a2 2 0 0 0 2 2h13a2 2 0 0 0 2-2V8a2 2 0 0 0-2-2h-4"),
             retangulo(9.5, 3, 5, 5, 1.2),
             circulo(8.8, 12.6, 2),
             caminho("M5.8 18.5c.5-1.7 1.6-2.6 3-2.6s2.5.9 3 2.6"),
             caminho("M14.5 12.5h3"), caminho("M14.5 16.5h3")]
D["Bcon"] = [circulo(12, 7.8, 4.3),
             caminho("M4.5 21.5c0-4.4 3.4-7.5 7.5-7.5s7.5 3.1 7.5 7.5")]
D["Bele"] = [circulo(9, 8.2, 3.5),
             caminho("M2.5 20.5c0-3.9 2.9-6.6 6.5-6.6s6.5 2.7 6.5 6.6"),
             caminho("M15 3.6a3.5 3.5 0 0 1 0 6.9"),
             caminho("M17.5 14.2c2.4.7 4 2.9 4 6.3")]
D["Bgru"] = [circulo(12, 7.5, 3.2),
             caminho("M6.3 20.5c0-3.6 2.5-6.3 5.7-6.3s5.7 2.7 5.7 6.3"),
             circulo(5.2, 9.6, 2.3), circulo(18.8, 9.6, 2.3),
             caminho("M1.8 18.3c0-2.5 1.3-4.2 3.4-4.5"),
             caminho("M22.2 18.3c0-2.5-1.3-4.2-3.4-4.5")]
D["Bmat"] = folha() + [caminho("M8.5 12.5h7"), caminho("M8.5 15.5h7"), caminho("M8.5 18.5h4")]
D["Burn"] = [caminho("M8 11.5V4.5A1.5 1.5 0 0 1 9.5 3h5A1.5 1.5 0 0 1 16 4.5v7"),
             caminho("M10.2 7.4l1.3 1.3 2.4-2.6"),
             caminho("M5.5 11.5h13A1.5 1.5 0 0 1 20 13v6.5a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V13a1.5 1.5 0 0 1 1.5-1.5Z"),
             caminho("M8 15.5h8")]
D["Bres"] = [caminho("M9 21.5V11h6v10.5"), caminho("M3 21.5V15h6"), caminho("M15 17.5h6v4"),
             caminho("M2 21.5h20"),
             caminho("M12 3.2l1 2 2.2.3-1.6 1.5.4 2.2-2-1-2 1 .4-2.2-1.6-1.5 2.2-.3Z")]
D["Bopc"] = engrenagem()
D["Binfo"] = [anel(), caminho("M12 11v6"), ponto(12, 7.6)]

# Ajuda, atualização, redes sociais ------------------------------------------
D["Bhelp"] = [anel(), caminho("M9.4 9.4a2.7 2.7 0 0 1 5.3.7c0 1.8-2.7 2.3-2.7 4.2"), ponto(12, 17.4)]
D["bhelp"] = D["Bhelp"]
D["Bupdate"] = [caminho("M19.5 12a7.5 7.5 0 0 1-13.3 4.8"), caminho("M4.5 12a7.5 7.5 0 0 1 13.3-4.8"),
                caminho("M18.3 3.2v4.3H14"), caminho("M5.7 20.8v-4.3H10")]
D["bface"] = [retangulo(3.5, 3.5, 17, 17, 4),
              caminho("M16 8h-1.6A2.4 2.4 0 0 0 12 10.4V20.5"), caminho("M9.5 13h6")]
D["Binst"] = [retangulo(3.5, 3.5, 17, 17, 5), circulo(12, 12, 4), ponto(16.9, 7.1, 1.1)]
D["Bshare"] = [circulo(17.5, 5.5, 2.6), circulo(6.5, 12, 2.6), circulo(17.5, 18.5, 2.6),
               caminho("M8.8 10.7l6.4-3.9"), caminho("M8.8 13.3l6.4 3.9")]

# Ações comuns ----------------------------------------------------------------
D["adi"] = [caminho("M12 5v14"), caminho("M5 12h14")]
D["Beditar"] = [caminho("M15.2 4.3a2 2 0 0 1 2.8 0l1.7 1.7a2 2 0 0 1 0 2.8L8.5 20 3.5 20.5 4 15.5Z"),
                caminho("M13.5 6l4.5 4.5")]
D["lixo"] = [caminho("M3.5 6.5h17"),
             caminho("M9 6.5V4.5a1 1 0 0 1 1-1h4a1 1 0 0 1 1 1v2"),
             caminho("M5.8 6.5l.9 13.1a2 2 0 0 0 2 1.9h6.6a2 2 0 0 0 2-1.9l.9-13.1"),
             caminho("M10 10.5v6.5"), caminho("M14 10.5v6.5")]
D["save"] = [caminho("M5 3.5h11l4.5 4.5v11a1.5 1.5 0 0 1-1.5 1.5H5a1.5 1.5 0 0 1-1.5-1.5V5A1.5 1.5 0 0 1 5 3.5Z"),
             caminho("M8 3.5V8h6.5V3.5"), caminho("M7.5 20.5v-6h9v6")]
D["abrir"] = [caminho("M3.5 18.5V6A1.5 1.5 0 0 1 5 4.5h3.8l2 2.3H17a1.5 1.5 0 0 1 1.5 1.5v2"),
              caminho("M3.5 19.5l2.9-7.7a1.5 1.5 0 0 1 1.4-1h13.2a1 1 0 0 1 .95 1.35L19.3 18.5a1.5 1.5 0 0 1-1.4 1Z")]
D["blocalizar"] = [caminho("M10.5 19.5H5A1.5 1.5 0 0 1 3.5 18V6A1.5 1.5 0 0 1 5 4.5h3.8l2 2.3H19a1.5 1.5 0 0 1 1.5 1.5V10"),
                   circulo(16, 15, 3.3), caminho("M18.5 17.5l2.6 2.6")]
D["Bprocurar"] = [circulo(10.5, 10.5, 6.5), caminho("M15.3 15.3l5.2 5.2")]
D["bvduplicar"] = [caminho("M15.5 6V5a1.5 1.5 0 0 0-1.5-1.5H5A1.5 1.5 0 0 0 3.5 5v9A1.5 1.5 0 0 0 5 15.5h1"),
                   retangulo(8.5, 8.5, 12, 12, 1.8)]
D["Bsim"] = [caminho("M4.5 12.5l5 5L19.5 7")]
D["Bnao"] = [caminho("M6 6l12 12"), caminho("M18 6L6 18")]
D["Bcan"] = [anel(), caminho("M8.8 8.8l6.4 6.4"), caminho("M15.2 8.8l-6.4 6.4")]
D["Bcancel"] = D["Bcan"]
D["blimpar"] = [grupo("rotate(-45 12 11)", retangulo(4.5, 7.5, 15, 8, 2), caminho("M10 7.5v8")),
                caminho("M11 21h9.5")]
D["Blist"] = prancheta() + [caminho("M8.5 10.5h7"), caminho("M8.5 14h7"), caminho("M8.5 17.5h4.5")]
D["bcsv"] = [retangulo(3.5, 4, 17, 16, 2), caminho("M3.5 9h17"), caminho("M3.5 14.5h17"),
             caminho("M9.5 9v11"), caminho("M15 9v11")]
D["Bpdf"] = [caminho("M13.5 2.5H7A2 2 0 0 0 5 4.5v6.5"), caminho("M13.5 2.5V8H19"), caminho("M13.5 2.5L19 8v3"),
             caminho("M5 20.5v.5a.5.5 0 0 0 .5.5h13a.5.5 0 0 0 .5-.5v-.5")] + \
    [fino(*letras("PDF", 3.4, 13.3, alt=5.4, larg=3.7, esp=1.6), largura=1.7)]
D["Bsom"] = [caminho("M9 18V6l10.5-2.5v12"), circulo(6.5, 18, 2.5), circulo(17, 15.5, 2.5)]
D["Play"] = [caminho("M8 5.3v13.4a1 1 0 0 0 1.5.86l10.4-6.7a1 1 0 0 0 0-1.72L9.5 4.44A1 1 0 0 0 8 5.3Z")]
D["Baudiogerar"] = [caminho("M3.5 9.5h3.3L11.5 5.5v13l-4.7-4H3.5Z"),
                    caminho("M15 9a4.2 4.2 0 0 1 0 6"), caminho("M17.8 6.2a8.2 8.2 0 0 1 0 11.6")]
D["down"] = [caminho("M12 4v15.5"), caminho("M6 13.5l6 6 6-6")]
D["up"] = [caminho("M12 20V4.5"), caminho("M6 10.5l6-6 6 6")]

# Tela de votações -------------------------------------------------------------
D["Bvadicionar"] = D["adi"]
D["Bveditar"] = D["Beditar"]
D["Bvduplicar"] = D["bvduplicar"]
D["Bvexcluir"] = D["lixo"]
D["Bvabrir"] = D["abrir"]
D["Bvsalvar"] = D["save"]
D["Bvcancelar"] = D["Bcan"]

# Eleitores e CSV ---------------------------------------------------------------
D["Bcsv"] = [caminho("M10.5 20H5.5a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2h13a2 2 0 0 1 2 2v5.5"),
             caminho("M3.5 9h17"), caminho("M9.5 9v11"),
             caminho("M17 13.5v7"), caminho("M14 17.7l3 3 3-3")]

# Urna -------------------------------------------------------------------------------
D["Btest"] = [caminho("M9 3h6"), caminho("M10.3 3v6L4.8 18.4a1.6 1.6 0 0 0 1.4 2.4h11.6a1.6 1.6 0 0 0 1.4-2.4L13.7 9V3"),
              caminho("M7.3 14.5h9.4")]
D["Bencerrar"] = [anel(), retangulo(8.7, 8.7, 6.6, 6.6, 1)]
D["Burnavotar"] = [anel(), caminho("M7.8 12.3l3 3 5.4-6")]
D["burnasuspender"] = [anel(), caminho("M10 8.5v7"), caminho("M14 8.5v7")]

# Resultados e seleção de grupos ---------------------------------------------------
D["Btodos"] = [retangulo(4, 4, 16, 16, 2.5), caminho("M8 12.3l3 3 5-6")]
D["BlimparG"] = [retangulo(4, 4, 16, 16, 2.5)]
D["BinverterG"] = [caminho("M4 8h14.5"), caminho("M15 4.5L18.5 8 15 11.5"),
                   caminho("M20 16H5.5"), caminho("M9 12.5L5.5 16 9 19.5")]
D["Bvencedores"] = [caminho("M7 3.5h10v5.5a5 5 0 0 1-10 0Z"),
                    caminho("M7 5.5H4.5v1.2a3.6 3.6 0 0 0 3 3.5"), caminho("M17 5.5h2.5v1.2a3.6 3.6 0 0 1-3 3.5"),
                    caminho("M12 14v3.5"), caminho("M8 20.5h8"), caminho("M9.5 17.5h5l.8 3h-6.6Z")]
D["Bpresenca"] = prancheta() + [caminho("M8.7 13.7l2.3 2.3 4.3-4.8")]

# Materiais -----------------------------------------------------------------------------
D["bicar"] = [retangulo(5, 2.5, 14, 19, 2), retangulo(8, 5.5, 8, 6.5, 1),
              caminho("M8 15.5h8"), caminho("M8 18.5h5")]
D["Bicar"] = D["bicar"]
D["Bicab"] = [retangulo(2.5, 5.5, 19, 13, 2), retangulo(5.5, 8.5, 7, 7, 1),
              ponto(15.8, 9.5, 1), ponto(18.3, 9.5, 1),
              ponto(15.8, 12, 1), ponto(18.3, 12, 1),
              ponto(15.8, 14.5, 1), ponto(18.3, 14.5, 1),
              caminho("M9 18.5v2.5"), caminho("M15 18.5v2.5"), caminho("M7 21h10")]
D["Bpostagem"] = [retangulo(6, 2.5, 12, 19, 2.5), caminho("M9 5.8h2.3"), caminho("M13.2 5.8h1.8"),
                  circulo(12, 11.5, 2.2), caminho("M8.8 18c.6-1.6 1.8-2.5 3.2-2.5s2.6.9 3.2 2.5")]
D["Bpost"] = [retangulo(3.5, 3.5, 17, 17, 2.5),
              caminho("M12 16.8l-3.6-3.5a2.3 2.3 0 0 1 3.3-3.3l.3.3.3-.3a2.3 2.3 0 0 1 3.3 3.3Z")]
D["Btit"] = [retangulo(2.5, 5, 19, 14, 2), circulo(8, 10.6, 2),
             caminho("M5 16c.5-1.6 1.6-2.5 3-2.5s2.5.9 3 2.5"),
             caminho("M14 10h4.5"), caminho("M14 14h4.5")]
D["Blistcon"] = [ponto(5, 6, 1.5), caminho("M9.5 6h10.5"),
                 ponto(5, 12, 1.5), caminho("M9.5 12h10.5"),
                 ponto(5, 18, 1.5), caminho("M9.5 18h10.5")]
D["Blisteleitor"] = folha() + [caminho("M8.5 11.5h7"),
                               caminho("M8 17.3c1-2.2 2-2.4 2.5-.6s1.3 1.5 2.3-.4c.7-1.3 1.4-1.3 2.7-.1")]
D["Blbranco"] = folha() + [tracejado("M8.5 12.5h7", "2 2.5"), tracejado("M8.5 16.5h7", "2 2.5")]
D["Bconcorrente"] = [retangulo(4, 2.5, 16, 19, 2.5), circulo(12, 9.5, 3),
                     caminho("M7.5 18c.7-2.4 2.4-3.8 4.5-3.8s3.8 1.4 4.5 3.8")]
D["Bicon"] = [retangulo(3.5, 3.5, 7, 7, 1.5), retangulo(13.5, 3.5, 7, 7, 1.5),
              retangulo(3.5, 13.5, 7, 7, 1.5), retangulo(13.5, 13.5, 7, 7, 1.5)]
D["Bcheck"] = [caminho("M3.5 6.3l1.6 1.6 3-3.3"), caminho("M11.5 6.5H20"),
               caminho("M3.5 12.3l1.6 1.6 3-3.3"), caminho("M11.5 12.5H20"),
               caminho("M3.5 18.3l1.6 1.6 3-3.3"), caminho("M11.5 18.5H20")]
D["Bqrcodegerar"] = [retangulo(3.5, 3.5, 6.5, 6.5, 1), retangulo(14, 3.5, 6.5, 6.5, 1),
                     retangulo(3.5, 14, 6.5, 6.5, 1),
                     bloco(5.75, 5.75, 2, 2), bloco(16.25, 5.75, 2, 2), bloco(5.75, 16.25, 2, 2),
                     bloco(13.5, 13.5, 2.5, 2.5), bloco(18, 13.5, 2.5, 2.5),
                     bloco(15.75, 15.75, 2.5, 2.5), bloco(13.5, 18, 2.5, 2.5), bloco(18, 18, 2.5, 2.5)]
D["Blocal"] = [retangulo(3.5, 3.5, 17, 17, 2.5), circulo(9, 9, 1.8),
               caminho("M3.5 16.5l4.5-4.5 4.5 4.5 2.5-2.5 5.5 5.5")]
D["Bver"] = [caminho("M2.5 12C4.9 7.7 8.1 5.5 12 5.5s7.1 2.2 9.5 6.5c-2.4 4.3-5.6 6.5-9.5 6.5S4.9 16.3 2.5 12Z"),
             circulo(12, 12, 3)]

# Aviso de novidades: abrir o link ------------------------------------------------------
D["Bacessar"] = [caminho("M18.5 13.5v5a2 2 0 0 1-2 2h-11a2 2 0 0 1-2-2v-11a2 2 0 0 1 2-2h5"),
                 caminho("M14.5 3.5h6v6"), caminho("M20.5 3.5l-9 9")]

# Opções -------------------------------------------------------------------------------
D["Blocalizar"] = D["blocalizar"]
D["Blimpar"] = D["blimpar"]
D["Bsenha"] = [retangulo(5, 10.5, 14, 11, 2), caminho("M8 10.5V7.5a4 4 0 0 1 8 0v3"),
               ponto(12, 15.2, 1.4), caminho("M12 15.5v2.7")]

# ---------------------------------------------------------------------------
# Montagem do SVG

def svg_icone(pecas, cor):
    corpo = "".join(pecas).replace("{c}", cor)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{TAMANHO}" height="{TAMANHO}" '
            f'viewBox="0 0 24 24">'
            f'<g fill="none" stroke="{cor}" stroke-width="2" stroke-linecap="round" '
            f'stroke-linejoin="round">{corpo}</g></svg>\n')


# ---------------------------------------------------------------------------
# Logo: uma ciranda — oito pessoas de mãos dadas em volta de uma urna com o voto.

def _pessoa_logo(angulo, cor):
    """Uma figura de pé na roda; no desenho local a cabeça fica em cima (para fora)."""
    return (f'<g transform="rotate({angulo} 256 256)">'
            f'<circle cx="256" cy="64" r="25" fill="{cor}"/>'
            f'<path d="M256 96c-21 0-35 10-35 28l6 32c1 6 5 10 11 10h36c6 0 10-4 11-10l6-32'
            f'c0-18-14-28-35-28Z" fill="{cor}"/>'
            f'</g>')


RAIO_BRACOS = 142.0


def _braco_logo(angulo, cor):
    """Braços da figura, cada um até o meio do caminho da vizinha."""
    r = RAIO_BRACOS
    pontos = []
    for da in (-22.5, 22.5):
        t = math.radians(angulo + da - 90)
        pontos.append((256 + r * math.cos(t), 256 + r * math.sin(t)))
    (x0, y0), (x2, y2) = pontos
    return (f'<path d="M{x0:.2f} {y0:.2f}A{r} {r} 0 0 1 {x2:.2f} {y2:.2f}" fill="none" '
            f'stroke="{cor}" stroke-width="16" stroke-linecap="round"/>')


def svg_logo(tam):
    cores = [VERDE, AZUL] * 4
    bracos = "".join(_braco_logo(i * 45, cores[i]) for i in range(8))
    figuras = "".join(_pessoa_logo(i * 45, cores[i]) for i in range(8))
    urna = (
        # cédula com o voto, entrando na urna
        f'<rect x="220" y="176" width="72" height="92" rx="9" fill="{BRANCO}" stroke="{VERDE_ESCURO}" stroke-width="9"/>'
        f'<path d="M236 218l14 14 27-31" fill="none" stroke="{VERDE}" stroke-width="13" '
        f'stroke-linecap="round" stroke-linejoin="round"/>'
        # corpo da urna
        f'<path d="M200 258h112a10 10 0 0 1 10 10v48a14 14 0 0 1-14 14H204a14 14 0 0 1-14-14v-48a10 10 0 0 1 10-10Z" '
        f'fill="{AZUL_ESCURO}"/>'
        f'<rect x="214" y="250" width="84" height="13" rx="6.5" fill="{AZUL}"/>'
        f'<rect x="230" y="290" width="52" height="9" rx="4.5" fill="{BRANCO}" opacity="0.85"/>'
    )
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{tam}" height="{tam}" viewBox="0 0 512 512">'
            f'{bracos}{figuras}{urna}</svg>\n')


def svg_cadeado(tam):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{tam}" height="{tam}" viewBox="0 0 128 128">'
            f'<path d="M38 58V40a26 26 0 0 1 52 0v18" fill="none" stroke="{CINZA}" stroke-width="12" '
            f'stroke-linecap="round"/>'
            f'<rect x="20" y="54" width="88" height="64" rx="14" fill="{VERDE}"/>'
            f'<rect x="20" y="98" width="88" height="20" rx="10" fill="{VERDE_ESCURO}" opacity="0.35"/>'
            f'<circle cx="64" cy="80" r="10" fill="{BRANCO}"/>'
            f'<rect x="59" y="82" width="10" height="20" rx="4" fill="{BRANCO}"/>'
            f'</svg>\n')


# ---------------------------------------------------------------------------

def compilar_conversor(pasta):
    exe = os.path.join(pasta, "svg_para_png")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Svg", "Qt6Gui", "Qt6Core"],
                           check=True, capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-std=c++20", "-fPIC", "-O1", CONVERSOR, "-o", exe] + flags, check=True)
    return exe


def main():
    if "--lista" in sys.argv:
        print("\n".join(sorted(D, key=str.lower)))
        return 0
    os.makedirs(PASTA_ICONES, exist_ok=True)
    os.makedirs(PASTA_IMAGENS, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="icones_") as tmp:
        exe = compilar_conversor(tmp)
        linhas = []

        def pedir(svg, destino, w, h):
            arq = os.path.join(tmp, f"{len(linhas)}.svg")
            with open(arq, "w", encoding="utf-8") as f:
                f.write(svg)
            linhas.append(f"{arq}\t{destino}\t{w}\t{h}\n")

        for base, pecas in sorted(D.items()):
            for sufixo, cor in CORES.items():
                pedir(svg_icone(pecas, cor), os.path.join(PASTA_ICONES, f"{base}_{sufixo}.png"),
                      TAMANHO, TAMANHO)
        pedir(svg_logo(512), os.path.join(PASTA_IMAGENS, "logo.png"), 512, 512)
        pedir(svg_logo(160), os.path.join(PASTA_IMAGENS, "logo_pequeno.png"), 160, 160)
        pedir(svg_cadeado(128), os.path.join(PASTA_IMAGENS, "cadeado.png"), 128, 128)

        lista = os.path.join(tmp, "lista.txt")
        with open(lista, "w", encoding="utf-8") as f:
            f.writelines(linhas)
        subprocess.run([exe, lista], check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    print(f"{len(D)} bases de ícone ({len(D) * 3} arquivos) e 3 imagens geradas.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
