#!/usr/bin/env bash
# Makes the GIF decoding corpus with three other encoders (Pillow, gifsicle, giflib's gifbuild).
# The files are committed; run this again only to change the corpus. Needs python3-pil, gifsicle
# and giflib-tools.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Pillow: every bit depth, interlaced frames, an animation with transparency, delays, disposals,
# a comment and a loop count.
(cd "$WORK" && /usr/bin/python3 - "$PWD" <<'PY'
import random, sys
from PIL import Image
out = sys.argv[1]
random.seed(7)

def palette(n):
    return [random.randrange(256) for _ in range(3 * n)]

for bits in range(1, 9):
    n = 1 << bits
    im = Image.new("P", (37, 23))
    im.putpalette(palette(n))
    im.putdata([random.randrange(n) for _ in range(37 * 23)])
    im.save(f"{out}/pil_bits{bits}.gif", interlace=False, optimize=False)

im = Image.new("P", (50, 37))
im.putpalette(palette(32))
im.putdata([(x // 3 + y) % 32 for y in range(37) for x in range(50)])
im.save(f"{out}/pil_interlaced.gif", interlace=True, optimize=False)

frames = []
for k in range(3):
    f = Image.new("P", (20, 18))
    f.putpalette(palette(16))
    f.putdata([(x * y + k) % 16 for y in range(18) for x in range(20)])
    frames.append(f)
frames[0].save(f"{out}/pil_anim.gif", save_all=True, append_images=frames[1:], duration=[10, 250, 40],
               loop=2, disposal=[0, 1, 2], transparency=5, comment=b"made by Pillow", optimize=False,
               interlace=False)
PY
) 
mv "$WORK"/*.gif . 2>/dev/null || true

# gifsicle: all four disposal methods with delays, an endless loop, interlacing and a transparent colour.
/usr/bin/python3 - "$WORK" <<'PY'
import sys
from PIL import Image
w = sys.argv[1]
for k, colors in enumerate([(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]):
    im = Image.new("RGB", (24, 20), (10 * k, 20, 30))
    for y in range(4 + k, 14 + k):
        for x in range(3 * k, 3 * k + 9):
            im.putpixel((x, y), colors)
    im.convert("P", palette=Image.ADAPTIVE, colors=4).save(f"{w}/f{k}.gif", optimize=False)
PY
gifsicle --no-warnings --loopcount=forever --interlace --transparent 1 \
  --disposal none -d 5 "$WORK/f0.gif" --disposal asis -d 10 "$WORK/f1.gif" \
  --disposal background -d 15 "$WORK/f2.gif" --disposal previous -d 20 "$WORK/f3.gif" \
  -o sicle_disposal.gif
gifsicle --no-warnings -O2 --loopcount=1 -d 7 "$WORK/f0.gif" "$WORK/f1.gif" "$WORK/f2.gif" -o sicle_optimized.gif

# gifbuild: a local table, an interlaced frame, a comment, plain text, an unknown application
# extension, a graphic control block, a loop block and a comment after the last image.
gifbuild > build_extensions.gif <<'TXT'
screen width 6
screen height 4
screen colors 4
screen background 1
pixel aspect byte 0

screen map
	rgb 000 000 000 is a
	rgb 255 255 255 is b
	rgb 255 000 000 is c
	rgb 000 000 255 is d
end

netscape loop 3

image
image left 0
image top 0
image bits 6 by 4
abcdab
bcdabc
cdabcd
dabcda
comment
first line
end
plaintext
\000\000\000\000\006\000\004\000\001\001\001\000
Hi there
end
extension ff
ACMEAPPL1.0
\001\002\003
end
graphics control
	disposal mode 2
	user input flag on
	delay 25
	transparent index 3
end

image
image left 1
image top 1
image interlaced
image map
	rgb 010 020 030 is x
	rgb 040 050 060 is y
end
image bits 3 by 3
xyx
yxy
xxy
comment
trailing
end
TXT

# gifbuild: a one-bit global table (Pillow never writes fewer than four entries).
gifbuild > build_bits1.gif <<'TXT'
screen width 9
screen height 3
screen colors 2
screen background 0
pixel aspect byte 0

screen map
	rgb 000 000 000 is a
	rgb 255 255 255 is b
end

image
image left 0
image top 0
image bits 9 by 3
abbabaaab
babbbaaba
aaaaaaaab
TXT
