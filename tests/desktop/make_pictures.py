"""Writes the six picture files as small 256-colour PCX test pictures, each in
its own colours, so a screenshot tells which screen is showing."""
import os
import struct
import sys

NAMES = ["pok3.dat", "menu.dat", "ohje.dat", "ohje2.dat", "raha.dat", "revovi2.dat"]


def picture(index):
    header = bytearray(128)
    header[0:4] = bytes([10, 5, 1, 8])
    struct.pack_into("<4H", header, 4, 0, 0, 319, 199)
    header[65] = 1
    struct.pack_into("<H", header, 66, 320)
    data = bytearray()
    for y in range(200):
        for band in range(16):  # runs of 20 pixels
            colour = (band + (y // 25) * 16 + index * 3) % 256
            data += bytes([192 + 20, colour])
    palette = bytearray()
    for i in range(256):
        palette += bytes([(i * 37 + index * 40) % 256, (i * 91 + index * 70) % 256, (i * 13 + 128) % 256])
    return bytes(header) + bytes(data) + bytes([12]) + bytes(palette)


def main_into(folder, first=0):
    """The six into `folder`; `first` gives another set of colours (a
    language's set in its own subfolder)."""
    os.makedirs(folder, exist_ok=True)
    for i, name in enumerate(NAMES):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(picture(first + i))


def main():
    main_into(sys.argv[1])


if __name__ == "__main__":
    main()
