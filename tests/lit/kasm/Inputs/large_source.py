# large_source.py DSP CPP: writes a source of about a megabyte to DSP and
# the preprocessed text kasm makes of it to CPP. At every power of two from
# 4096 on, a trigraph, a carriage return before a line end, a backslash
# that joins two lines or a defined name is cut by that offset, so a source
# read in pieces of any such size has one split in each of them.
import sys

source = bytearray()
expected = bytearray()


def pad_to(offset):
    while len(source) < offset:
        room = offset - len(source)
        line = b"NOP;\n" if room >= 7 or room == 5 else b";" * (room - 1) + b"\n"
        source.extend(line)
        expected.extend(line)


# (text, output, bytes of the text before the cut)
cuts = [
    (b"??=define X 7\n", b"\n", 1),
    (b"x = X;\r\n", b"x = 7 ;\n", 6),
    (b"y = 1 + \\\n2;\n", b"\ny = 1 + 2;\n", 9),
    (b"z = XX + X;\n", b"z = XX + 7 ;\n", 10),
    (b"??=define Y X X\n", b"\n", 2),
    (b"w = Y;\n", b"w = 7  7  ;\n", 5),
]
for power in range(12, 21):
    text, output, before = cuts[power % len(cuts)]
    pad_to((1 << power) - before)
    source.extend(text)
    expected.extend(output)
# A last line without a line end.
source.extend(b"X")
expected.extend(b"7 \n\n")
open(sys.argv[1], "wb").write(source)
open(sys.argv[2], "wb").write(expected)
