#!/usr/bin/env python3
"""Writes the crafted seeds under tests/fuzz/corpus: small good files of each kind and the
hostile ones the readers must refuse (a PNG whose bKGD chunk claims 2 GB, property-list keys
holding a NUL byte, nesting and shared references that blow up). corpus/image/small.jpg is a
JPEG saved by SDL_image and is read here, not written. Run it again after changing a seed."""
import os
import plistlib
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


XML_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">\n')


def bplist(objects, root=0, ref_size=1):
    """A binary list from already encoded objects; references are object indexes."""
    body = b"bplist00"
    offsets = []
    for o in objects:
        offsets.append(len(body))
        body += o
    size = 1 if len(body) < 256 else 2
    table = len(body)
    for at in offsets:
        body += at.to_bytes(size, "big")
    return body + bytes(6) + bytes([size, ref_size]) + struct.pack(">QQQ", len(objects), root, table)


def ascii_obj(text):
    data = text.encode("latin-1")
    assert len(data) < 15
    return bytes([0x50 | len(data)]) + data


# --- atlas frame lists
format2 = {
    "frames": {
        "pauseButton.png": {"frame": "{{2,2},{64,48}}", "offset": "{0,-1}", "rotated": False,
                            "sourceSize": "{64,50}"},
        "lifeIcon.png": {"frame": "{{68,2},{32,32}}", "offset": "{0,0}", "rotated": True,
                         "sourceSize": "{32,32}"},
    },
    "metadata": {"format": 2, "textureFileName": "HudItems.png", "size": "{128,64}"},
}
format0 = {
    "frames": {"tile.png": {"x": 0, "y": 0, "width": 16, "height": 16, "offsetX": 0.5,
                            "offsetY": -0.5, "originalWidth": -17, "originalHeight": 16}},
    "metadata": {"format": 0},
}
format3 = {
    "frames": {"star.png": {"textureRect": "{{1,1},{20,20}}", "spriteOffset": "{1,0}",
                            "textureRotated": True, "spriteSourceSize": "{22,20}",
                            "aliases": ["star_big.png", "star_alt.png"]}},
    "metadata": {"format": 3, "textureFileName": "Stars.png"},
}
write("atlas", "format2.plist", plistlib.dumps(format2))
write("atlas", "format0.plist", plistlib.dumps(format0))
write("atlas", "format3.plist", plistlib.dumps(format3))
write("atlas", "format2.bplist", plistlib.dumps(format2, fmt=plistlib.FMT_BINARY))

# {"frames": {"a.png\0x": 1, "a.png": 2}}: cut at the NUL, one key would replace the other.
nul_key_bin = bplist([
    bytes([0xD1, 1, 2]), ascii_obj("frames"), bytes([0xD2, 3, 4, 5, 6]),
    ascii_obj("a.png\0x"), ascii_obj("a.png"), b"\x10\x01", b"\x10\x02",
])
nul_key_xml = XML_HEAD + ("<dict><key>frames</key><dict>"
                          "<key>a.png\0x</key><integer>1</integer>"
                          "<key>a.png</key><integer>2</integer>"
                          "</dict></dict>\n</plist>\n")
write("atlas", "nul-key.bplist", nul_key_bin)
# The same with the first key in UTF-16 ("a\0"): libplist 2.2 asserts on it, ending the game.
write("atlas", "nul-utf16-key.bplist", bplist([
    bytes([0xD1, 1, 2]), ascii_obj("frames"), bytes([0xD2, 3, 4, 5, 6]),
    b"\x62\0a\0\0", ascii_obj("a"), b"\x10\x01", b"\x10\x02",
]))
write("atlas", "nul-key.plist", nul_key_xml)
write("atlas", "deep.plist", XML_HEAD + "<array>" * 80 + "</array>" * 80 + "\n</plist>\n")
# Object i is an array holding object i+1 twice: 40 objects expand to 2^40 values.
write("atlas", "shared-refs.bplist", bplist([bytes([0xA2, i + 1, i + 1]) for i in range(40)] + [b"\x09"]))
write("atlas", "cycle.bplist", bplist([bytes([0xA1, 0])]))
# An array that claims 2^32 entries in a file of 50 bytes.
write("atlas", "huge-count.bplist", bplist([b"\xAF\x12\xff\xff\xff\xff", b"\x09"]))

# --- the paragraph list
with open(os.path.join(ROOT, "assets", "ParagraphText.plist"), "rb") as f:
    paragraphs = plistlib.load(f)
small = {story: {stage: levels[:2] for stage, levels in list(stages.items())[:2]}
         for story, stages in paragraphs.items()}
small["Story Line 1"]["Stage 9"] = "not a list"
write("paragraph", "ParagraphText.plist", plistlib.dumps(small))
write("paragraph", "ParagraphText.bplist", plistlib.dumps(small, fmt=plistlib.FMT_BINARY))
write("paragraph", "nul-key.bplist", bplist([
    bytes([0xD2, 1, 2, 3, 4]), ascii_obj("Story Line 1"), ascii_obj("Story\0Line 1"),
    bytes([0xA0]), bytes([0xA0]),
]))
write("paragraph", "nul-utf16-key.bplist", bplist([
    bytes([0xD1, 1, 2]), b"\x6c" + "Story Line 1".encode("utf-16-be")[:-2] + b"\0\0",
    bytes([0xA0]),
]))
write("paragraph", "nul-key.plist", XML_HEAD + (
    "<dict><key>Story Line 1</key><dict><key>Stage 0</key><array><string>The fox.</string>"
    "</array></dict><key>Story Line 1\0</key><dict/></dict>\n</plist>\n"))


# --- images
def chunk(kind, data, length=None):
    size = len(data) if length is None else length
    return struct.pack(">I", size) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, colour=6, depth=8, rows=None, extra=b"", before_data=b""):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    row_bytes = (width * channels * depth + 7) // 8
    raw = rows if rows is not None else b"".join(
        b"\0" + bytes((x * 37 + y * 11) & 0xFF for x in range(row_bytes)) for y in range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + before_data +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


write("image", "small.png", png(4, 3))
write("image", "gray.png", png(5, 2, colour=0, depth=1, extra=chunk(b"bKGD", b"\0\1")))
write("image", "palette.png", png(3, 3, colour=3, depth=8,
                                  rows=b"".join(b"\0" + bytes([0, 1, 2]) for _ in range(3)),
                                  extra=chunk(b"PLTE", b"\xff\0\0\0\xff\0\0\0\xff") +
                                  chunk(b"tRNS", b"\x80")))
# The bKGD chunk says 0x7ffffff0 bytes follow; the file holds six.
write("image", "huge-bkgd.png", png(1, 1, extra=chunk(b"bKGD", b"\0" * 6, length=0x7FFFFFF0)))
write("image", "huge-ihdr.png", png(1, 1)[:16] + struct.pack(">II", 40000, 40000) + png(1, 1)[24:])
with open(os.path.join(HERE, "image", "small.jpg"), "rb") as f:
    jpeg = f.read()
sof = jpeg.index(b"\xff\xc0")
write("image", "huge-sof.jpg", jpeg[:sof + 5] + struct.pack(">HH", 30000, 30000) + jpeg[sof + 9:])
write("image", "tiny.gif", b"GIF89a\1\0\1\0\x80\0\0\0\0\0\xff\xff\xff!\xf9\4\1\0\0\0\0"
                           b",\0\0\0\0\1\0\1\0\0\2\2D\1\0;")
write("image", "tiny.bmp", b"BM" + struct.pack("<IHHI", 58, 0, 0, 54) +
      struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, 4, 2835, 2835, 0, 0) + b"\0\0\xff\0")
write("image", "tiny.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">'
                           '<rect width="4" height="4" fill="red"/></svg>\n')

# --- replay scripts
write("replay", "quoting.replay",
      '# quotes, escapes and every kind of argument\n'
      'tap-label "Play \\"now\\"" 2\ntap-frame "a\\\\b.png"\nclock +3\nwait 0.25\n'
      'swipe -1.5 2 +3 4\nshot first.png\ntree scene\nkey back\nset-stage -2\n'
      'expect-setting KEY "two words"\ntext ""\n\t  \n')
write("replay", "broken.replay", 'wait 1\ntap-label "unterminated\ntap 1\n')
write("replay", "escape.replay", 'text "bad \\q escape"\ntext "x"y\nshot .hidden\ntree log\n')
write("replay", "bounds.replay",
      'wait 86400\nclock +3155760000\nwait 86400.5\nclock +3155760001\n'
      'clock +9223372036854775807\nwait 1e308\n')

# --- the sandbox host's state and cloud copy
write("sandbox", "state.txt",
      "quillmoor-sandbox 1\nfriend\tsb-1\t1840\tRen\u00e9e Fontaine\n"
      "friend\tsb-2\t2310\tMika \U0001F98A Tanaka\nrequest\tsb-2\nlife\tsb-1\norder\t7\n"
      "used\tsb-1\ndelivered\tcom.quillmoor.lives5\tsb-order-7\n")
write("sandbox", "old-state.txt", "quillmoor-sandbox 1\nfriend\tsb-1\t0\tA\n\nrequest\tsb-1\n")
write("sandbox", "damaged.txt",
      "quillmoor-sandbox 1\nfriend\tsb-1\t99999999999\tA\norder\t12\norder\t40\nlife\tsb-9\n")
write("sandbox", "comma.txt", "quillmoor-sandbox 1\nfriend\tsb,1\t5\tA, B\n")
write("sandbox", "cloud.txt",
      "quillmoor-cloud 1\nstars\t3,2,1\nstages\t1,1\nlevels\t0:1;1:2\npowerups\t2,0,1\n\n")
write("sandbox", "cloud-crlf.txt",
      "quillmoor-cloud 1\r\nstars\t3\r\nstages\t1\r\nlevels\t\r\npowerups\t\r\n")
write("sandbox", "cloud-short.txt", "quillmoor-cloud 1\nstars\t3\nstages\t1\n")
write("sandbox", "parts.bin", "a\x1fb\nc\x1f\x1fd\r")

# --- command lines, words split at NUL bytes
write("commandline", "options.bin", "--frames=600\0-s\0-42\0--data-dir\0/tmp/q\0-hv\0file\0")
write("commandline", "abbrev.bin", "--data\0x\0--fr\00099999999999999999999\0--\0--help\0")
write("commandline", "errors.bin", "--seed\0--frames=bad\0-x\0--help=1\0-f")
# Only the header is plain: a carriage return ends one value, which the writer would refuse.
write("sandbox", "cloud-cr-value.txt",
      "quillmoor-cloud 1\nstars\t3\r\nstages\t1\nlevels\t\npowerups\t\n")
