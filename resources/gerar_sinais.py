#!/usr/bin/env python3
"""Tone generator for the booth's short signals (ini, num, fim).

Writes 22050 Hz, 16-bit mono WAV files. Every value is computed, no randomness, so the output is the
same on every run.

    gerar_sinais.py <pasta de saída>
"""
import math
import struct
import sys
import wave
from pathlib import Path

TAXA = 22050


def nota(freq, dur, amp=0.5, ataque=0.008, queda=None):
    """A soft bell-like note: fundamental plus two gentle harmonics, quick attack, exponential decay."""
    n = int(TAXA * dur)
    queda = dur / 4.0 if queda is None else queda
    amostras = []
    for i in range(n):
        t = i / TAXA
        env = min(1.0, t / ataque) * math.exp(-t / queda)
        # a short linear fade at the very end avoids a click when the note is cut
        fim = (n - i) / (TAXA * 0.006)
        if fim < 1.0:
            env *= fim
        s = (math.sin(2 * math.pi * freq * t)
             + 0.30 * math.sin(2 * math.pi * 2 * freq * t)
             + 0.12 * math.sin(2 * math.pi * 3 * freq * t)) / 1.42
        amostras.append(amp * env * s)
    return amostras


def silencio(dur):
    return [0.0] * int(TAXA * dur)


def mixar(*faixas):
    n = max(len(f) for f in faixas)
    saida = [0.0] * n
    for f in faixas:
        for i, v in enumerate(f):
            saida[i] += v
    return saida


def gravar(caminho, amostras):
    pico = max(1e-9, max(abs(v) for v in amostras))
    ganho = min(1.0, 0.89 / pico)  # at most about -1 dBFS
    dados = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v * ganho)) * 32767)))
                     for v in amostras)
    with wave.open(str(caminho), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(TAXA)
        w.writeframes(dados)


def sinal_num():
    # each key: one short, bright tick
    return nota(1318.5, 0.09, amp=0.55, ataque=0.003, queda=0.035)


def sinal_ini():
    # release / confirmed: two rising notes (G5, C6)
    return nota(783.99, 0.16, queda=0.07) + nota(1046.5, 0.30, queda=0.12)


def sinal_fim():
    # end of session: a quick rising arpeggio, then a long ringing chord (the longest signal)
    arp = []
    for f in (523.25, 659.25, 783.99, 1046.5):
        arp += nota(f, 0.11, amp=0.45, queda=0.06)
    acorde = mixar(nota(523.25, 0.9, amp=0.30, queda=0.35),
                   nota(659.25, 0.9, amp=0.25, queda=0.35),
                   nota(783.99, 0.9, amp=0.25, queda=0.35),
                   nota(1046.5, 0.9, amp=0.20, queda=0.30))
    return arp + acorde + silencio(0.02)


def main():
    pasta = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    pasta.mkdir(parents=True, exist_ok=True)
    gravar(pasta / "num.wav", sinal_num())
    gravar(pasta / "ini.wav", sinal_ini())
    gravar(pasta / "fim.wav", sinal_fim())


if __name__ == "__main__":
    main()
