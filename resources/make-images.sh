#!/usr/bin/env bash
# Regenerates the program icon images from their SVG sources and checks the button glyphs.
#
#   icons/mainicon-small.svg -> icons/mainicon-16.png
#   icons/mainicon.svg       -> icons/mainicon-32.png, -48.png, -128.png
#   16 and 32 px RGBA        -> icons/mainicon-16-8bit.png, mainicon-32-8bit.png (palette, 1-bit alpha)
#   all six                  -> icons/mainicon.ico
#   glyphs/*.xpm             -> checked only: 24 x 24, magenta (#FF00FF) bottom-left pixel,
#                               magenta only as background, at most 256 colours where required
#
# Needs rsvg-convert (Debian librsvg2-bin), ImageMagick (Debian imagemagick) and python3
# (standard library only). Only needed to regenerate; the results are committed.
# Running it twice gives byte-identical files.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
icons=$here/icons
glyphs=$here/glyphs

fail() { echo "make-images: $*" >&2; exit 1; }

# /usr/local/bin/convert may be a stand-in, so ImageMagick is looked up by path.
if command -v magick >/dev/null 2>&1; then
  im=(magick)
elif [ -x /usr/bin/convert ] && /usr/bin/convert -version 2>/dev/null | grep -q ImageMagick; then
  im=(/usr/bin/convert)
else
  fail "ImageMagick not found (apt-get install imagemagick)"
fi
command -v rsvg-convert >/dev/null 2>&1 || fail "rsvg-convert not found (apt-get install librsvg2-bin)"
if [ -x /usr/bin/python3 ]; then py=/usr/bin/python3; else py=python3; fi
command -v "$py" >/dev/null 2>&1 || fail "python3 not found (apt-get install python3)"

for f in "$icons/mainicon.svg" "$icons/mainicon-small.svg"; do
  [ -f "$f" ] || fail "missing source $f"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() { # svg size out
  rsvg-convert --format=png --width="$2" --height="$2" --output="$work/r.png" "$1" ||
    fail "rsvg-convert could not render $1 at $2 px"
  # Normalised through ImageMagick so the PNGs carry no dates and stay reproducible.
  "${im[@]}" "$work/r.png" -strip -define png:color-type=6 -define png:bit-depth=8 "PNG32:$3" ||
    fail "could not write $3"
}

render "$icons/mainicon-small.svg" 16 "$icons/mainicon-16.png"
for s in 32 48 128; do
  render "$icons/mainicon.svg" "$s" "$icons/mainicon-$s.png"
done

# 256-colour versions: alpha cut at 50 % to on/off, then at most 255 colours plus one
# transparent entry, without dithering so flat areas stay flat.
for s in 16 32; do
  "${im[@]}" "$icons/mainicon-$s.png" -channel A -threshold 50% +channel \
    +dither -colors 255 -strip \
    -define png:color-type=3 -define png:bit-depth=8 "PNG8:$icons/mainicon-$s-8bit.png" ||
    fail "could not write $icons/mainicon-$s-8bit.png"
done

"$py" - "$icons" "$glyphs" <<'PYTHON'
import os
import re
import struct
import sys
import zlib

icons, glyphs = sys.argv[1], sys.argv[2]
errors = []


def read_png(path):
    """Returns (width, height, rows, palette) for 8-bit RGBA or 8-bit palette PNGs.
    rows hold RGBA tuples (RGBA) or palette indices (palette); palette is a list of RGBA."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('%s: not a PNG file' % path)
    pos, idat, plte, trns, ihdr = 8, b'', None, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            ihdr = struct.unpack('>IIBBBBB', body)
        elif kind == b'PLTE':
            plte = body
        elif kind == b'tRNS':
            trns = body
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    width, height, depth, ctype, _, _, interlace = ihdr
    if depth != 8 or interlace != 0 or ctype not in (3, 6):
        raise ValueError('%s: expected 8-bit RGBA or 8-bit palette, not interlaced '
                         '(depth %d, colour type %d)' % (path, depth, ctype))
    bpp = 4 if ctype == 6 else 1
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        ftype, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif ftype != 0:
                raise ValueError('%s: bad filter type %d' % (path, ftype))
        rows.append(line)
        prev = line
    palette = None
    if ctype == 3:
        palette = [tuple(plte[i:i + 3]) + ((trns[i // 3] if i // 3 < len(trns) else 255),)
                   for i in range(0, len(plte), 3)]
        return width, height, [list(r) for r in rows], palette
    return width, height, [[tuple(r[i:i + 4]) for i in range(0, stride, 4)] for r in rows], None


def and_mask(width, height, transparent):
    """1-bit mask, bottom-up, rows padded to 4 bytes; a set bit marks a transparent pixel."""
    row_bytes = ((width + 31) // 32) * 4
    out = bytearray()
    for y in reversed(range(height)):
        row = bytearray(row_bytes)
        for x in range(width):
            if transparent(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def bmp_header(width, height, bits, image_size):
    # Icon bitmaps state twice the height: colour rows followed by the mask rows.
    return struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, bits, 0, image_size, 0, 0, 0, 0)


def entry_8bit(path):
    width, height, rows, palette = read_png(path)
    opaque = [i for i, c in enumerate(palette) if c[3] == 255]
    if any(0 < c[3] < 255 for c in palette):
        raise ValueError('%s: partial transparency in an 8-bit image' % path)
    if len(opaque) > 255:
        raise ValueError('%s: %d colours, at most 255 fit beside the transparent one'
                         % (path, len(opaque)))
    # Entry 0 is black: transparent pixels point at it so the screen shows through unchanged.
    remap = {old: new + 1 for new, old in enumerate(opaque)}
    colours = [(0, 0, 0)] + [palette[i][:3] for i in opaque]
    colours += [(0, 0, 0)] * (256 - len(colours))
    table = b''.join(struct.pack('BBBB', b, g, r, 0) for r, g, b in colours)
    row_bytes = (width + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(height)):
        row = bytearray(row_bytes)
        for x in range(width):
            row[x] = remap.get(rows[y][x], 0)
        pixels += row
    mask = and_mask(width, height, lambda x, y: rows[y][x] not in remap)
    body = bmp_header(width, height, 8, len(pixels) + len(mask)) + table + bytes(pixels) + mask
    return width, height, 8, body


def entry_32bit(path):
    width, height, rows, _ = read_png(path)
    pixels = bytearray()
    for y in reversed(range(height)):
        for r, g, b, a in rows[y]:
            pixels += bytes((b, g, r, a))
    mask = and_mask(width, height, lambda x, y: rows[y][x][3] == 0)
    body = bmp_header(width, height, 32, len(pixels) + len(mask)) + bytes(pixels) + mask
    return width, height, 32, body


def entry_png(path):
    width, height, _, _ = read_png(path)
    with open(path, 'rb') as f:
        return width, height, 32, f.read()


def write_ico(path, entries):
    header = struct.pack('<HHH', 0, 1, len(entries))
    offset = len(header) + 16 * len(entries)
    directory, images = b'', b''
    for width, height, bits, body in entries:
        directory += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, bits,
                                 len(body), offset + len(images))
        images += body
    with open(path + '.tmp', 'wb') as f:
        f.write(header + directory + images)
    os.replace(path + '.tmp', path)


try:
    p = lambda name: os.path.join(icons, name)
    write_ico(p('mainicon.ico'), [
        entry_8bit(p('mainicon-16-8bit.png')),
        entry_8bit(p('mainicon-32-8bit.png')),
        entry_32bit(p('mainicon-16.png')),
        entry_32bit(p('mainicon-32.png')),
        entry_32bit(p('mainicon-48.png')),
        entry_png(p('mainicon-128.png')),
    ])
except (OSError, ValueError, zlib.error) as e:
    errors.append('icon: %s' % e)


def check_xpm(path, max_colours):
    name = os.path.basename(path)
    try:
        with open(path, encoding='ascii') as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        return ['%s: cannot read (%s)' % (name, e)]
    if not text.startswith('/* XPM */'):
        return ['%s: does not start with /* XPM */' % name]
    strings = re.findall(r'"([^"]*)"', re.sub(r'/\*.*?\*/', '', text, flags=re.S))
    try:
        width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    except (IndexError, ValueError):
        return ['%s: bad header line' % name]
    if (width, height) != (24, 24):
        return ['%s: is %d x %d, must be 24 x 24' % (name, width, height)]
    if max_colours and ncolours > max_colours:
        return ['%s: %d colours, at most %d allowed' % (name, ncolours, max_colours)]
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, rest = line[:cpp], line[cpp:].split()
        if 'c' not in rest[:-1]:
            return ['%s: colour %r has no "c" value' % (name, key)]
        colours[key] = rest[rest.index('c') + 1].upper()
    pixels = strings[1 + ncolours:]
    if len(pixels) != height or any(len(r) != width * cpp for r in pixels):
        return ['%s: pixel rows do not match the header' % name]
    grid = [[r[i:i + cpp] for i in range(0, len(r), cpp)] for r in pixels]
    if any(k not in colours for row in grid for k in row):
        return ['%s: pixel with an undeclared colour' % name]
    magenta = [[colours[k] == '#FF00FF' for k in row] for row in grid]
    if not magenta[height - 1][0]:
        return ['%s: bottom-left pixel is %s, must be #FF00FF'
                % (name, colours[grid[height - 1][0]])]
    # Every magenta pixel must reach the border through magenta: no holes inside a drawing.
    seen = set()
    todo = [(x, y) for y in range(height) for x in range(width)
            if magenta[y][x] and (x in (0, width - 1) or y in (0, height - 1))]
    while todo:
        x, y = todo.pop()
        if (x, y) in seen:
            continue
        seen.add((x, y))
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if 0 <= nx < width and 0 <= ny < height and magenta[ny][nx]:
                todo.append((nx, ny))
    holes = [(x, y) for y in range(height) for x in range(width)
             if magenta[y][x] and (x, y) not in seen]
    if holes:
        return ['%s: magenta inside the drawing at %s' % (name, holes[:5])]
    return []


for glyph, max_colours in (('kapat.xpm', 256), ('hakkinda.xpm', 256), ('goster.xpm', 0)):
    errors += check_xpm(os.path.join(glyphs, glyph), max_colours)

if errors:
    sys.stderr.write(''.join('make-images: %s\n' % e for e in errors))
    sys.exit(1)
PYTHON

echo "make-images: icons regenerated, glyphs checked"
