"""Finds the card's diagram in a screenshot of the Windows program and
compares it pixel for pixel with the Linux build's picture of the same card.

usage: check_diagram.py GOLDEN.ppm SHOT.ppm
       check_diagram.py --blank SHOT.ppm
Prints "X Y" of the diagram's top-left corner on the screen. With --blank,
only checks that a blank (all white) diagram is on the screen, framed by
something that is not white.

The texts (the margin and row numbers and the two sheet sizes) are drawn by
the system's text renderer, which is not the same on Windows; in their boxes
only some ink is required. Everything else, the sheet outline, the pieces,
the marker glyphs and the dimension lines, must match exactly.
"""
import os
import sys

# The screenshot reader of the Linux end-to-end test.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "tests", "e2e"))
from check_screen import Shot as Picture  # noqa: E402

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
WIDTH, HEIGHT = 680, 510

# Text boxes of the card, in diagram pixels: left, top, right, bottom
# (exclusive). The numbers above the sheet, the numbers right of the row
# markers, the sheet's short side at the left and its long side below.
TEXT_BOXES = [
    (60, 27, 626, 45),
    (629, 60, 680, 456),
    (38, 248, 70, 267),
    (325, 452, 368, 470),
]


def in_text(x, y):
    return any(l <= x < r and t <= y < b for l, t, r, b in TEXT_BOXES)


def find_diagram(shot, golden):
    """The position where the golden's sheet outline corner and pieces sit."""
    # The outline's top-left corner lies at (67, 58) in the diagram.
    probes = [(x, y, golden.rgb(x, y)) for x, y in
              [(67, 58), (100, 58), (67, 70), (100, 57), (100, 59),
               (611, 451), (74, 81), (90, 90), (5, 5)]]
    for oy in range(0, shot.height - HEIGHT + 1):
        for ox in range(0, shot.width - WIDTH + 1):
            if all(shot.rgb(ox + x, oy + y) == want for x, y, want in probes):
                return ox, oy
    sys.exit("the card's diagram was not found on the screen")


def find_blank(shot):
    """The top-left corner of a white 680 x 510 area with no white left of
    or above it, or None."""
    row = b"\xff" * (3 * WIDTH)
    stride = 3 * shot.width
    pos = shot.pixels.find(row)
    while pos >= 0:
        oy, rest = divmod(pos, stride)
        ox, phase = divmod(rest, 3)
        if (phase == 0 and ox > 0 and oy > 0
                and ox + WIDTH <= shot.width and oy + HEIGHT <= shot.height
                and shot.rgb(ox - 1, oy) != WHITE
                and shot.rgb(ox, oy - 1) != WHITE
                and all(shot.pixels[(oy + y) * stride + 3 * ox:
                                    (oy + y) * stride + 3 * (ox + WIDTH)]
                        == row for y in range(HEIGHT))):
            return ox, oy
        pos = shot.pixels.find(row, pos + 1)
    return None


def main():
    if sys.argv[1] == "--blank":
        found = find_blank(Picture(sys.argv[2]))
        if not found:
            sys.exit("no blank diagram on the screen")
        print(*found)
        return
    golden = Picture(sys.argv[1])
    shot = Picture(sys.argv[2])
    assert (golden.width, golden.height) == (WIDTH, HEIGHT)
    ox, oy = find_diagram(shot, golden)
    differences = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if in_text(x, y):
                continue
            got, want = shot.rgb(ox + x, oy + y), golden.rgb(x, y)
            if got != want:
                differences.append((x, y, got, want))
    for x, y, got, want in differences[:10]:
        print("(%d, %d) is %s, the Linux picture has %s" % (x, y, got, want),
              file=sys.stderr)
    if differences:
        sys.exit("%d pixels outside the texts differ" % len(differences))
    for box in TEXT_BOXES:
        l, t, r, b = box
        ink = sum(shot.rgb(ox + x, oy + y) != WHITE
                  for y in range(t, b) for x in range(l, r))
        if ink == 0:
            sys.exit("no text drawn in %s" % (box,))
    print(ox, oy)


if __name__ == "__main__":
    main()
