"""Reads a screenshot of the main window and checks the diagram in it.

usage: check_screen.py card|yellow|menu SHOT.ppm WINDOW_X WINDOW_Y
       check_screen.py same SHOT.ppm WINDOW_X WINDOW_Y OTHER.ppm
"same" compares the left 300 columns of the diagram (clear of a window
beside the main one) in two screenshots; nothing may cover OTHER's.
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6", fields[0]
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:]


class Shot:
    def __init__(self, path):
        self.width, self.height, self.pixels = read_ppm(path)

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


BLACK, WHITE = (0, 0, 0), (255, 255, 255)


def find_diagram(shot, wx, wy):
    """The diagram's top-left corner: 176 right of the window's client area,
    8 below it, under a menu bar whose height depends on the font."""
    ox = wx + 176
    for oy in range(wy + 8, wy + 80):
        # The outline's top-left corner: black along the top edge and down
        # the left edge, white above it and inside it.
        if (shot.rgb(ox + 67, oy + 58) == BLACK and
                shot.rgb(ox + 100, oy + 58) == BLACK and
                shot.rgb(ox + 67, oy + 70) == BLACK and
                shot.rgb(ox + 100, oy + 57) == WHITE and
                shot.rgb(ox + 100, oy + 59) == WHITE and
                shot.rgb(ox + 611, oy + 451) == BLACK):
            return ox, oy
    sys.exit("the card's sheet outline was not found")


def check_card(shot, wx, wy, fill):
    ox, oy = find_diagram(shot, wx, wy)
    found = 0
    for col in range(11):
        for row in range(12):
            left = 67 + (15 + 97 * col) // 2
            top = 58 + (47 + 61 * row) // 2
            right = int(67 + (15 + 97 * col + 91) * 0.5)
            bottom = int(58 + (47 + 61 * row + 55) * 0.5)
            corners = [(left, top), (right - 1, top), (left, bottom - 1),
                       (right - 1, bottom - 1)]
            inside = ((left + right) // 2, (top + bottom) // 2)
            if (all(shot.rgb(ox + x, oy + y) == BLACK for x, y in corners)
                    and shot.rgb(ox + inside[0], oy + inside[1]) == fill):
                found += 1
            else:
                print("piece", col, row, "not at", left, top, right, bottom)
    # The gutter right of the last column and below the last row is empty.
    if shot.rgb(ox + 606, oy + 300) != WHITE:
        sys.exit("something lies right of the last column")
    if found != 132:
        sys.exit("found %d of 132 pieces" % found)
    print("found all 132 pieces at their pixel positions")


def main():
    mode, path, wx, wy = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    shot = Shot(path)
    if mode == "card":
        check_card(shot, wx, wy, WHITE)
    elif mode == "yellow":
        check_card(shot, wx, wy, (255, 255, 192))
    elif mode == "menu":
        # The menu item 設定 sits at the left end of the menu bar, above the
        # client area.
        ox, oy = find_diagram(shot, wx, wy)
        print(wx + 20, wy + (oy - 8 - wy) // 2)
    elif mode == "same":
        # The diagram found in the other shot, which nothing covers.
        other = Shot(sys.argv[5])
        ox, oy = find_diagram(other, wx, wy)
        for y in range(oy, oy + 510):
            for x in range(ox, ox + 300):
                if shot.rgb(x, y) != other.rgb(x, y):
                    sys.exit("the diagrams differ at (%d, %d)" % (x - ox, y - oy))
        print("the diagrams are the same")
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
