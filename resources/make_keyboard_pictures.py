#!/usr/bin/env python3
"""Writes the keyboard pictures of the main window and the lighting zones' glyphs from the key caps'
geometry.

The caps are labels laid over the pictures at fixed window positions, so every cap drawn here must
sit exactly under its label. Run by hand after changing a cap or the style:

    python3 resources/make_keyboard_pictures.py
"""

from pathlib import Path

HERE = Path(__file__).resolve().parent

CAP_HEIGHT = 46
CAP_WIDTH = 52

# (top, [(index, left, width or None)]) in window coordinates, cap index order.
ROWS = [
    (237, [(0, 416, 105), (1, 536, None), (2, 589, None), (3, 642, None), (4, 695, None), (5, 748, None),
           (6, 801, None), (7, 854, None), (8, 998, None), (9, 1051, None), (10, 1104, None),
           (11, 1157, None), (12, 1210, None), (13, 1263, None), (14, 1316, None), (15, 1369, None),
           (16, 1422, None)]),
    (307, [(17, 416, None), (18, 469, None), (19, 536, None), (20, 589, None), (21, 642, None),
           (22, 695, None), (23, 748, None), (24, 801, None), (25, 854, None), (26, 998, None),
           (27, 1051, None), (28, 1104, None), (29, 1157, None), (30, 1210, None), (31, 1263, None),
           (32, 1316, 104), (33, 1422, None)]),
    (360, [(34, 416, None), (35, 469, None), (36, 536, 78), (37, 615, None), (38, 668, None),
           (39, 721, None), (40, 774, None), (41, 827, None), (42, 972, None), (43, 1025, None),
           (44, 1078, None), (45, 1131, None), (46, 1184, None), (47, 1237, None), (48, 1291, None),
           (49, 1344, 77), (50, 1422, None)]),
    (412, [(51, 416, None), (52, 469, None), (53, 536, 91), (54, 629, None), (55, 682, None),
           (56, 735, None), (57, 787, None), (58, 841, None), (59, 985, None), (60, 1038, None),
           (61, 1091, None), (62, 1144, None), (63, 1197, None), (64, 1250, None), (65, 1303, 118),
           (66, 1422, None)]),
    (466, [(67, 416, None), (68, 469, None), (69, 536, 117), (70, 654, None), (71, 707, None),
           (72, 760, None), (73, 813, None), (74, 866, None)]),
    (464, [(75, 1012, None), (76, 1065, None), (77, 1118, None), (78, 1171, None), (79, 1224, None),
           (80, 1277, 90), (81, 1368, None), (82, 1422, None)]),
    (519, [(83, 416, None), (84, 469, None), (85, 536, 78), (86, 615, None), (87, 669, 63),
           (88, 735, 185), (89, 972, 185), (90, 1158, 65), (91, 1224, 90), (92, 1315, None),
           (93, 1368, 53), (94, 1422, None)]),
]

LEFT_MODULE = set(range(0, 8)) | set(range(17, 26)) | set(range(34, 42)) | set(range(51, 59)) \
    | set(range(67, 75)) | set(range(83, 89))

# Where each picture stands in the window, and its size.
LAYOUT_ORIGIN, LAYOUT_SIZE = (397, 116), (1095, 695)
BACK_ORIGIN, BACK_SIZE = (400, 222), (1080, 350)

MODULE_MARGIN = 5  # the backdrop picture ends 6 px right of the last cap
MODULE_RADIUS = 12
CAP_RADIUS = 10
CAP_GAP = 1  # each cap is drawn this far inside its label, so neighbours stay apart


def caps():
    for top, row in ROWS:
        for index, left, width in row:
            yield index, left, top, width or CAP_WIDTH, CAP_HEIGHT


def module_rects():
    """The bounding box of each module's caps plus the margin, in window coordinates."""
    rects = []
    for members in (lambda i: i in LEFT_MODULE, lambda i: i not in LEFT_MODULE):
        boxes = [(x, y, x + w, y + h) for i, x, y, w, h in caps() if members(i)]
        rects.append((min(b[0] for b in boxes) - MODULE_MARGIN, min(b[1] for b in boxes) - MODULE_MARGIN,
                      max(b[2] for b in boxes) + MODULE_MARGIN, max(b[3] for b in boxes) + MODULE_MARGIN))
    return rects


def header(size, defs=""):
    w, h = size
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"<defs>{defs}</defs>\n")


def rect(x, y, w, h, r, attrs):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" {attrs}/>\n'


def modules(origin, body, edge):
    ox, oy = origin
    out = ""
    for x1, y1, x2, y2 in module_rects():
        out += rect(x1 - ox, y1 - oy, x2 - x1, y2 - y1, MODULE_RADIUS, f'fill="{body}" stroke="{edge}" stroke-width="2"')
    return out


def cap_rects(origin, attrs):
    ox, oy = origin
    out = ""
    for _, x, y, w, h in caps():
        out += rect(x - ox + CAP_GAP, y - oy + CAP_GAP, w - 2 * CAP_GAP, h - 2 * CAP_GAP, CAP_RADIUS, attrs)
    return out


MODULE_GRADIENT = ('<linearGradient id="body" x1="0" y1="0" x2="0" y2="1">'
                   '<stop offset="0" stop-color="#1c1c1c"/><stop offset="1" stop-color="#121212"/></linearGradient>')
CAP_GRADIENT = ('<linearGradient id="cap" x1="0" y1="0" x2="0" y2="1">'
                '<stop offset="0" stop-color="#3b3b3b"/><stop offset="1" stop-color="#2b2b2b"/></linearGradient>')


def layout_picture():
    """Both modules with every cap, for the layout editor; the captions are drawn over it."""
    return (header(LAYOUT_SIZE, MODULE_GRADIENT + CAP_GRADIENT)
            + modules(LAYOUT_ORIGIN, "url(#body)", "#4a4a4a")
            + cap_rects(LAYOUT_ORIGIN, 'fill="url(#cap)" stroke="#555555" stroke-width="1"')
            + "</svg>\n")


def lighting_picture():
    """A transparent overlay above the lit caps of the lighting editor: only their rims."""
    return (header(LAYOUT_SIZE)
            + cap_rects(LAYOUT_ORIGIN, 'fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="1.5"')
            + "</svg>\n")


def back_picture():
    """The modules with dark cap wells, under the lighting editor's caps and previews."""
    return (header(BACK_SIZE, MODULE_GRADIENT)
            + modules(BACK_ORIGIN, "url(#body)", "#4a4a4a")
            + cap_rects(BACK_ORIGIN, 'fill="#0b0b0b" stroke="#2e2e2e" stroke-width="1"')
            + "</svg>\n")


# The lighting editor's zones, by cap index.
ZONES = {
    "all": set(range(95)),
    "game": {0, 17, 18, 34, 35, 51, 52, 67, 68, 83, 84},
    "left_module": LEFT_MODULE,
    "right_module": set(range(95)) - LEFT_MODULE,
    "number": set(range(19, 32)),
    "function": set(range(1, 14)),
    "wasd": {38, 54, 55, 56},
    "arrow": {81, 92, 93, 94},
}
ZONE_GLYPH_SIZE = (64, 22)
ZONE_INK = "#d2d2d2"  # the glyph ink the hover picture recolours
ZONE_DIM = "#4d4d4d"


def zone_glyph(zone):
    """The keyboard in miniature with the zone's caps in the ink colour."""
    w, h = ZONE_GLYPH_SIZE
    left, top, right, bottom = 416, 237, 1474, 565
    scale = min((w - 2) / (right - left), (h - 2) / (bottom - top))
    ox = (w - (right - left) * scale) / 2
    oy = (h - (bottom - top) * scale) / 2
    out = header(ZONE_GLYPH_SIZE)
    for index, x, y, cw, ch in caps():
        colour = ZONE_INK if index in ZONES[zone] else ZONE_DIM
        out += (f'<rect x="{ox + (x - left) * scale + 0.3:.2f}" y="{oy + (y - top) * scale + 0.3:.2f}" '
                f'width="{cw * scale - 0.6:.2f}" height="{ch * scale - 0.6:.2f}" rx="0.6" fill="{colour}"/>\n')
    return out + "</svg>\n"


def main():
    assert sorted(i for i, *_ in caps()) == list(range(95))
    (HERE / "pictures" / "keyboard_layout.svg").write_text(layout_picture())
    (HERE / "pictures" / "keyboard_lighting.svg").write_text(lighting_picture())
    (HERE / "pictures" / "keyboard_back.svg").write_text(back_picture())
    for zone in ZONES:
        (HERE / "pictures" / "glyphs" / f"zone_{zone}.svg").write_text(zone_glyph(zone))


if __name__ == "__main__":
    main()
