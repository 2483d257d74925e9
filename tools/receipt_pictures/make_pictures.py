#!/usr/bin/env python3
"""Makes the receipt pictures shipped in data/: one folder per picture category with two simple
pictures of our own (BMP) and its catalogue cartac.txt, and the two decorative line pictures (GIF).

Run from the repository root: python3 tools/receipt_pictures/make_pictures.py
"""
import math
import os
import struct

CATEGORIES = ["Calcio", "Carnevale", "Compleanno", "Epifania", "Natale", "San Valentino", "Vacanze", "Vincite",
              "Zodiaco1", "Zodiaco2", "Zodiaco3", "Varie", "Varie2", "Varie3", "Varie4", "Varie5"]
ROOT = os.path.join("data")


def write_bmp(path, width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def lzw_gif_data(indices, min_code_size):
    """Plain LZW for GIF image data, returned as data sub-blocks."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code, size = end + 1, min_code_size + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    w = b""
    for i in indices:
        wc = w + bytes([i])
        if wc in table:
            w = wc
            continue
        emit(table[w])
        if next_code < 4096:
            table[wc] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {bytes([k]): k for k in range(clear)}
            next_code, size = end + 1, min_code_size + 1
        w = bytes([i])
    if w:
        emit(table[w])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray()
    for k in range(0, len(out), 255):
        chunk = out[k:k + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes([min_code_size]) + bytes(blocks) + b"\0"


def write_gif(path, width, height, palette, index):
    colours = palette + [(0, 0, 0)] * (4 - len(palette))
    gif = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0)
    gif += b"".join(bytes(c) for c in colours)
    gif += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    gif += lzw_gif_data([index(x, y) for y in range(height) for x in range(width)], 2)
    gif += b";"
    with open(path, "wb") as f:
        f.write(gif)


def picture(kind, hue):
    base = [(220, 60, 60), (60, 150, 60), (60, 90, 200), (200, 160, 40)][hue % 4]

    def pixel(x, y):
        cx, cy = x - 60, y - 45
        if kind == 0:  # a ball on a lawn
            if cx * cx + cy * cy < 30 * 30:
                return (255, 255, 255) if (x // 10 + y // 10) % 2 else base
            return (120, 200, 120) if y > 60 else (230, 240, 255)
        # a star on a plain ground
        a = math.atan2(cy, cx)
        r = 34 * (0.55 + 0.45 * math.cos(5 * a))
        return base if cx * cx + cy * cy < r * r else (250, 245, 225)

    return pixel


def main():
    for n, category in enumerate(CATEGORIES):
        folder = os.path.join(ROOT, "Immagini", category)
        os.makedirs(folder, exist_ok=True)
        names = ["disegno1.bmp", "disegno2.bmp"]
        for k, name in enumerate(names):
            write_bmp(os.path.join(folder, name), 120, 90, picture(k, n))
        lines = [" 0  0 "] + [" 0  0  0  0 "] * 3
        captions = ["Buona fortuna!", "In bocca al lupo!"]
        for k in range(151):
            name = names[k] if k < len(names) else ""
            caption = captions[k] if k < len(captions) else ""
            lines.append(name.ljust(20)[:20] + caption.ljust(40)[:40])
        with open(os.path.join(folder, "cartac.txt"), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    enal = os.path.join(ROOT, "enal")
    os.makedirs(enal, exist_ok=True)
    palette = [(255, 255, 255), (0, 120, 0), (200, 170, 0)]
    write_gif(os.path.join(enal, "Na_line20.gif"), 550, 21, palette, lambda x, y: 1 if 8 <= y <= 12 else (2 if y in (6, 14) and x % 8 < 4 else 0))
    write_gif(os.path.join(enal, "Na_line2.gif"), 157, 17, palette, lambda x, y: 1 if 7 <= y <= 9 else (2 if y in (5, 11) and x % 6 < 3 else 0))


if __name__ == "__main__":
    main()
