#!/usr/bin/env python3
"""Writes the program's own notification sounds into data/sounds: short synthesised tones."""
import math, struct, sys, wave, pathlib

RATE = 22050

def tone(parts):
    samples = []
    for freq, ms, vol in parts:
        n = int(RATE * ms / 1000)
        for i in range(n):
            env = min(1.0, i / (RATE * 0.005)) * math.exp(-3.0 * i / n)
            samples.append(int(32767 * vol * env * math.sin(2 * math.pi * freq * i / RATE)))
    return samples

def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples))

out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "data/sounds")
out.mkdir(parents=True, exist_ok=True)
write(out / "Notify.wav", tone([(660, 120, 0.5), (880, 220, 0.5)]))
write(out / "Ding.wav", tone([(1320, 350, 0.45)]))
write(out / "Recycle.wav", tone([(440, 80, 0.4), (330, 80, 0.4), (220, 160, 0.4)]))
