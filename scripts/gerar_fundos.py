#!/usr/bin/env python3
"""Desenha as imagens de fundo das postagens do Ciranduvel.

São cinco PNG com canal alfa, desenhados por cima do degradê da cor da
votação e por baixo dos textos:

    ivenceu.png, iconcorrente.png   1080 x 1600  (vencedor, concorrente)
    iparticipantes.png, Iquadrado.png  1080 x 1350  (participantes, postagem)
    Istory.png                      1080 x 1920  (story)

Só usam branco e preto translúcidos: sobre qualquer cor de tema o degradê
continua aparecendo e os textos continuam legíveis (as áreas de texto só
recebem traços muito leves).  Os desenhos são escritos como SVG e convertidos
por tools/svg_para_png.cpp, como os ícones.  Os PNG ficam em resources/fundos
e vão para o repositório; o build não roda este script.  Os desenhos são
determinísticos: rodar de novo grava as mesmas imagens.

Uso:  python3 scripts/gerar_fundos.py [--saida PASTA]
"""

import math
import os
import subprocess
import sys
import tempfile

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PASTA_FUNDOS = os.path.join(RAIZ, "resources", "fundos")
CONVERSOR = os.path.join(RAIZ, "tools", "svg_para_png.cpp")


class Sorteio:
    """Gerador congruente fixo: as mesmas 'sortes' em toda execução."""

    def __init__(self, semente):
        self.s = semente & 0xFFFFFFFF

    def __call__(self):
        self.s = (1103515245 * self.s + 12345) & 0x7FFFFFFF
        return self.s / 0x7FFFFFFF


def f(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def circulo(cx, cy, r, cor="#FFFFFF", alfa=0.1):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{cor}" fill-opacity="{f(alfa)}"/>'


def anel(cx, cy, r, largura, cor="#FFFFFF", alfa=0.12):
    return (f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="none" stroke="{cor}" '
            f'stroke-opacity="{f(alfa)}" stroke-width="{f(largura)}"/>')


def caminho(d, cor="#FFFFFF", alfa=0.1):
    return f'<path d="{d}" fill="{cor}" fill-opacity="{f(alfa)}"/>'


def traco(d, largura, cor="#FFFFFF", alfa=0.12):
    return (f'<path d="{d}" fill="none" stroke="{cor}" stroke-opacity="{f(alfa)}" '
            f'stroke-width="{f(largura)}" stroke-linecap="round" stroke-linejoin="round"/>')


def estrela(cx, cy, r, alfa):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{f(cx + rr * math.cos(a))},{f(cy + rr * math.sin(a))}")
    return f'<polygon points="{" ".join(pts)}" fill="#FFFFFF" fill-opacity="{f(alfa)}"/>'


def onda(w, y0, amp, periodo, fase, altura_ate):
    """Faixa entre uma senoide e a linha y = altura_ate."""
    d = [f"M0,{f(altura_ate)}"]
    for x in range(0, w + 1, 20):
        d.append(f"L{x},{f(y0 + amp * math.sin(2 * math.pi * x / periodo + fase))}")
    d.append(f"L{w},{f(altura_ate)}Z")
    return " ".join(d)


def confete(w, h, n, semente, zonas_livres, alfa=(0.06, 0.16)):
    """Pequenos quadrados girados e pontos, fora das zonas de texto."""
    s = Sorteio(semente)
    pecas = []
    while len(pecas) < n:
        x, y = s() * w, s() * h
        lado, ang, a = 6 + s() * 14, s() * 90, alfa[0] + s() * (alfa[1] - alfa[0])
        tipo = s()
        if any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in zonas_livres):
            continue
        if tipo < 0.5:
            pecas.append(f'<rect x="{f(-lado / 2)}" y="{f(-lado / 2)}" width="{f(lado)}" height="{f(lado)}" '
                         f'rx="2" fill="#FFFFFF" fill-opacity="{f(a)}" '
                         f'transform="translate({f(x)},{f(y)}) rotate({f(ang)})"/>')
        else:
            pecas.append(circulo(x, y, lado / 3, alfa=a))
    return pecas


def svg(w, h, pecas):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            + "".join(pecas) + "</svg>")


def topo_e_base(w, h):
    """Sombra leve no alto e brilho leve embaixo, como moldura."""
    return [
        '<defs><linearGradient id="sombra" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#000000" stop-opacity="0.18"/>'
        '<stop offset="0.22" stop-color="#000000" stop-opacity="0"/>'
        '<stop offset="0.8" stop-color="#FFFFFF" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0.10"/></linearGradient></defs>',
        f'<rect x="0" y="0" width="{w}" height="{h}" fill="url(#sombra)"/>',
    ]


def fundo_vencedor():
    w, h = 1080, 1600
    p = topo_e_base(w, h)
    p += [circulo(1010, 90, 260, alfa=0.07), anel(1010, 90, 330, 18, alfa=0.08),
          circulo(40, 1480, 300, alfa=0.06), anel(40, 1480, 380, 14, alfa=0.07)]
    # Raios atrás da foto.
    for i in range(18):
        a = i * math.pi / 9
        x1, y1 = 540 + 470 * math.cos(a), 684 + 470 * math.sin(a)
        x2, y2 = 540 + 470 * math.cos(a + 0.08), 684 + 470 * math.sin(a + 0.08)
        p.append(caminho(f"M540,684 L{f(x1)},{f(y1)} L{f(x2)},{f(y2)}Z", alfa=0.045))
    p.append(anel(540, 684, 300, 6, alfa=0.10))
    # Ramos de louro dos lados da foto.
    for lado in (-1, 1):
        for i in range(7):
            a = math.radians(200 - i * 22) if lado < 0 else math.radians(-20 + i * 22)
            cx, cy = 540 + 440 * math.cos(a), 684 + 300 * math.sin(a)
            p.append(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="14" ry="34" fill="#FFFFFF" fill-opacity="0.12" '
                     f'transform="rotate({f(math.degrees(a) + 90)},{f(cx)},{f(cy)})"/>')
    for x, y, r in ((150, 380, 18), (930, 420, 22), (120, 1000, 14), (960, 1020, 16), (860, 1380, 12)):
        p.append(estrela(x, y, r, 0.18))
    p += confete(w, h, 70, 7, [(60, 40, 1020, 330), (60, 930, 1020, 1270), (0, 1300, 1080, 1600)])
    return svg(w, h, p)


def fundo_concorrente():
    w, h = 1080, 1600
    p = topo_e_base(w, h)
    for i in range(9):
        d = 60 + i * 46
        p.append(traco(f"M{1080 - d},0 L1080,{d}", 10, alfa=0.07))
        p.append(traco(f"M0,{1600 - d} L{d},1600", 10, alfa=0.07))
    p += [circulo(-60, 700, 240, alfa=0.05), circulo(1140, 820, 260, alfa=0.05)]
    p.append(caminho(onda(w, 1290, 18, 540, 0.6, 1600), alfa=0.05))
    p.append(caminho(onda(w, 1320, 14, 360, 2.0, 1600), alfa=0.05))
    p += confete(w, h, 50, 11, [(60, 40, 1020, 440), (60, 480, 1020, 1280), (60, 1300, 1020, 1600)])
    return svg(w, h, p)


def fundo_participantes():
    w, h = 1080, 1350
    p = topo_e_base(w, h)
    p += [anel(1080, 0, 170, 12, alfa=0.08), anel(1080, 0, 220, 6, alfa=0.07),
          anel(0, 1350, 200, 12, alfa=0.08), anel(0, 1350, 250, 6, alfa=0.07)]
    # Grade de pontos nas faixas entre os cartões.
    for y in range(220, 1350, 60):
        for x in (20, 1060):
            p.append(circulo(x, y, 4, alfa=0.14))
    for x in range(60, 1040, 60):
        p.append(circulo(x, 1338, 3, alfa=0.12))
    return svg(w, h, p)


def fundo_quadrado():
    w, h = 1080, 1350
    p = topo_e_base(w, h)
    for i in range(5):
        p.append(anel(540, 660, 250 + i * 70, 3 + i, alfa=0.06))
    p += [circulo(980, 1250, 220, alfa=0.06), circulo(60, 1180, 140, alfa=0.05)]
    p.append(caminho(onda(w, 1200, 20, 540, 1.0, 1350), alfa=0.06))
    p += confete(w, h, 60, 23, [(60, 60, 1020, 400), (60, 540, 1020, 860), (420, 1030, 660, 1260),
                                (60, 1260, 1020, 1350)])
    for x, y, r in ((160, 470, 16), (920, 480, 20), (200, 960, 12), (880, 960, 14)):
        p.append(estrela(x, y, r, 0.16))
    return svg(w, h, p)


def fundo_story():
    w, h = 1080, 1920
    p = topo_e_base(w, h)
    for i in range(6):
        p.append(anel(540, 940, 300 + i * 80, 3 + i, alfa=0.055))
    p += [circulo(1000, 110, 220, alfa=0.06), anel(1000, 110, 300, 14, alfa=0.07)]
    p.append(caminho(onda(w, 1720, 26, 720, 0.3, 1920), alfa=0.06))
    p.append(caminho(onda(w, 1760, 18, 480, 2.4, 1920), alfa=0.06))
    p += confete(w, h, 90, 31, [(100, 100, 1040, 600), (100, 780, 980, 1120), (120, 1540, 380, 1760),
                                (40, 1840, 1040, 1920)])
    for x, y, r in ((180, 700, 20), (900, 720, 24), (150, 1300, 16), (930, 1320, 18)):
        p.append(estrela(x, y, r, 0.16))
    return svg(w, h, p)


FUNDOS = {
    "ivenceu": (fundo_vencedor, 1080, 1600),
    "iconcorrente": (fundo_concorrente, 1080, 1600),
    "iparticipantes": (fundo_participantes, 1080, 1350),
    "Iquadrado": (fundo_quadrado, 1080, 1350),
    "Istory": (fundo_story, 1080, 1920),
}


def compilar_conversor(pasta):
    exe = os.path.join(pasta, "svg_para_png")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Svg", "Qt6Gui", "Qt6Core"],
                           check=True, capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-std=c++20", "-fPIC", "-O1", CONVERSOR, "-o", exe] + flags, check=True)
    return exe


def main():
    saida = PASTA_FUNDOS
    if "--saida" in sys.argv:
        saida = sys.argv[sys.argv.index("--saida") + 1]
    os.makedirs(saida, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="fundos_") as tmp:
        exe = compilar_conversor(tmp)
        linhas = []
        for nome, (desenho, w, h) in FUNDOS.items():
            arq = os.path.join(tmp, f"{nome}.svg")
            with open(arq, "w", encoding="utf-8") as fsvg:
                fsvg.write(desenho())
            linhas.append(f"{arq}\t{os.path.join(saida, nome + '.png')}\t{w}\t{h}\n")
        lista = os.path.join(tmp, "lista.txt")
        with open(lista, "w", encoding="utf-8") as fl:
            fl.writelines(linhas)
        subprocess.run([exe, lista], check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    print(f"{len(FUNDOS)} fundos gerados em {saida}.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
