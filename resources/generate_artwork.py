#!/usr/bin/python3
"""Draws the editor's ten bitmaps into resources/bitmaps/<id>.bmp, the product's icon into
resources/Veltran.ico, the setup program's side picture into resources/SetupSide.bmp and a
preview of the assembled window into docs/artwork-preview.png. Run by hand after changing the
art; the build only reads the committed BMP and ICO files.

Needs Debian's python3-cairo (use /usr/bin/python3). Output is deterministic: every random
texture is seeded.

Controls that sit at one place only (switches, arrows, meter, tubes) take their backdrop from
the background itself, so their frames join the panel without a seam. The knob strip serves
five places, so every knob sits on a flat plate of the one colour that the strip's corners have.
"""

import math
import os

import cairo

from artwork_icon import ICON_SIZES, draw_icon, draw_setup_side, write_ico
from artwork_controls import (KNOB_SIZE, KNOB_SWEEP, arrow_frame, knob_frame, lamp_button_frame,
                              needle_meter_frame, selector_frame, tube_frame)
from artwork_paint import (CYAN, PLATE, PRINT_DIM, brushed_metal, cap_button, engraved_text,
                           new_surface, plain_text, recess, rgb, rounded_rect, screw, set_scale,
                           vertical_gradient, write_bmp)

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 660, 289
TOP_BAR = 31   # height of the preset bar along the top

# id: (width, frames, frame height), the editor's bitmap table.
BITMAPS = {
    10001: (660, 1, 289), 10002: (67, 65, 67), 10200: (61, 2, 15), 10300: (19, 2, 18),
    10301: (19, 2, 18), 10302: (171, 1, 16), 20000: (94, 3, 27), 20001: (62, 2, 27),
    30000: (99, 100, 61), 30001: (37, 11, 62),
}

KNOBS = [  # label, left, top, range text at the anticlockwise and the clockwise end
    ("THRESHOLD", 230, 67, "0", "-60"),
    ("RATIO", 230, 183, "1", "\u221e"),
    ("ATTACK", 389, 67, "1ms", "1s"),
    ("RELEASE", 389, 183, "50ms", "5s"),
    ("MAKEUP", 544, 183, "-20", "+20"),
]

# Single-place controls: bitmap id, left, top, drawing of frame i.
PLACED = [
    (10200, 554, 127, lambda c, i: lamp_button_frame(c, 61, 15, i == 1)),
    (10300, 224, 6, lambda c, i: arrow_frame(c, 19, 18, True, i == 1)),
    (10301, 418, 6, lambda c, i: arrow_frame(c, 19, 18, False, i == 1)),
    (20000, 66, 232, lambda c, i: selector_frame(c, 94, 27, 3, i)),
    (20001, 310, 244, lambda c, i: selector_frame(c, 62, 27, 2, i)),
    (30000, 64, 122, lambda c, i: needle_meter_frame(c, i / 99.0)),
    (30001, 533, 54, lambda c, i: tube_frame(c, i / 10.0)),
    (30001, 585, 54, None),   # the second tube shares the strip; only the background differs
]

PLATES = [(204, 38, 480, 283), (526, 158, 630, 283)]   # knob plates, flat PLATE colour inside
NAME_BOX = (245, 7, 416, 22)        # the code paints a black box here with the preset name
STATUS_BOX = (485, 5, 660, 27)      # the status line's backdrop: grey text must read on it


def knob_degrees(frame):
    return -KNOB_SWEEP + 2 * KNOB_SWEEP * frame / 64.0


def draw_panel(ctx):
    ctx.set_source_surface(brushed_metal(WIDTH, HEIGHT), 0, 0)
    ctx.paint()
    ctx.rectangle(0, 0, WIDTH, HEIGHT)
    ctx.set_source(vertical_gradient(0, HEIGHT, [(0, (1, 1, 1, 0.07)), (1, (0, 0, 0, 0.2))]))
    ctx.fill()
    # Preset bar: a darker strip divided from the face by a groove.
    ctx.rectangle(0, 0, WIDTH, TOP_BAR)
    ctx.set_source_rgba(0.02, 0.02, 0.03, 0.55)
    ctx.fill()
    ctx.rectangle(0, TOP_BAR, WIDTH, 1)
    ctx.set_source_rgba(0, 0, 0, 0.8)
    ctx.fill()
    ctx.rectangle(0, TOP_BAR + 1, WIDTH, 1)
    ctx.set_source_rgba(1, 1, 1, 0.14)
    ctx.fill()
    # Outer edge of the face: lit top and left, shaded bottom and right.
    ctx.set_line_width(1)
    for (x0, y0, x1, y1, a) in [(0.5, 0, 0.5, HEIGHT, 0.18), (0, TOP_BAR + 2.5, WIDTH, TOP_BAR + 2.5, 0.05)]:
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.set_source_rgba(1, 1, 1, a)
        ctx.stroke()
    for (x0, y0, x1, y1) in [(WIDTH - 0.5, 0, WIDTH - 0.5, HEIGHT), (0, HEIGHT - 0.5, WIDTH, HEIGHT - 0.5)]:
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.set_source_rgba(0, 0, 0, 0.6)
        ctx.stroke()
    for i, (x, y) in enumerate([(11, 44), (649, 44), (11, 277), (649, 277)]):
        screw(ctx, x, y, 30 + 47 * i)


def draw_plates(ctx):
    for (x0, y0, x1, y1) in PLATES:
        recess(ctx, x0, y0, x1, y1, 5, PLATE, depth=1.2)
        # Inner shadow of the upper wall; it fades out well before the first knob square.
        ctx.rectangle(x0 + 3, y0, x1 - x0 - 6, 5)
        ctx.set_source(vertical_gradient(y0, y0 + 5, [(0, (0, 0, 0, 0.5)), (1, (0, 0, 0, 0))]))
        ctx.fill()


def draw_knob_print(ctx):
    for label, x, y, low, high in KNOBS:
        cx = x + KNOB_SIZE / 2.0
        engraved_text(ctx, label, cx, y - 5, 8.5, tracking=1.3)
        for text, tx in [(low, x + 10), (high, x + KNOB_SIZE - 10)]:
            # The infinity sign is small for its point size; it is set larger to match the digits.
            size = 10 if text == "\u221e" else 7
            engraved_text(ctx, text, tx, y + KNOB_SIZE + 6, size, tracking=0.2, colour=PRINT_DIM,
                          bold=False)


def draw_transfer_emblem(ctx):
    """Engraved soft-knee curve between the two knob columns: the product's one idea in a picture."""
    x0, y0, size = 313, 92, 56
    ctx.set_line_width(1)
    ctx.rectangle(x0 + 0.5, y0 + 0.5, size, size)
    ctx.set_source_rgba(*rgb(PRINT_DIM, 0.55))
    ctx.stroke()
    for i in range(1, 4):
        ctx.move_to(x0 + 0.5 + i * size / 4.0, y0 + 1)
        ctx.line_to(x0 + 0.5 + i * size / 4.0, y0 + size)
        ctx.move_to(x0 + 1, y0 + 0.5 + i * size / 4.0)
        ctx.line_to(x0 + size, y0 + 0.5 + i * size / 4.0)
    ctx.set_source_rgba(*rgb(PRINT_DIM, 0.18))
    ctx.stroke()
    ctx.set_line_width(1.6)
    ctx.set_source_rgba(*rgb(CYAN, 0.85))
    for k in range(61):
        t = k / 60.0
        knee, width, slope = 0.5, 0.18, 0.25
        if t < knee - width / 2:
            out = t
        elif t > knee + width / 2:
            out = knee + (t - knee) * slope
        else:
            d = t - knee + width / 2
            out = t + (slope - 1) * d * d / (2 * width)
        px, py = x0 + 0.5 + t * size, y0 + size - out * size + 0.5
        (ctx.move_to if k == 0 else ctx.line_to)(px, py)
    ctx.stroke()
    engraved_text(ctx, "SOFT KNEE", x0 + size / 2.0 + 0.5, y0 + size + 14, 7, tracking=1.2,
                  colour=PRINT_DIM)
    engraved_text(ctx, "STEREO LINK", x0 + size / 2.0 + 0.5, y0 + size + 24, 7, tracking=1.2,
                  colour=PRINT_DIM)


def draw_left_section(ctx):
    engraved_text(ctx, "VELTRAN", 113.5, 80, 23, tracking=3.0, colour=(226, 228, 232))
    ctx.rectangle(50, 88, 127, 1)
    ctx.set_source_rgba(*rgb(CYAN, 0.7))
    ctx.fill()
    engraved_text(ctx, "STEREO COMPRESSOR", 113.5, 101, 7, tracking=1.6, colour=PRINT_DIM)
    # Chrome bezel round the meter window.
    rounded_rect(ctx, 57, 115, 170, 190, 6)
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.fill()
    rounded_rect(ctx, 58, 116, 169, 189, 5)
    g = cairo.LinearGradient(0, 116, 0, 189)
    g.add_color_stop_rgba(0, *rgb((196, 198, 204)))
    g.add_color_stop_rgba(0.5, *rgb((110, 112, 118)))
    g.add_color_stop_rgba(1, *rgb((52, 53, 57)))
    ctx.set_source(g)
    ctx.fill()
    ctx.rectangle(63, 121, 101, 63)
    ctx.set_source_rgba(0, 0, 0, 0.9)
    ctx.fill()
    engraved_text(ctx, "METER", 113, 225, 8.5, tracking=1.3)
    recess(ctx, 65, 231, 161, 260, 3, (20, 21, 23))
    for i, name in enumerate(["IN", "OUT", "GR"]):
        engraved_text(ctx, name, 66 + 94 / 6.0 * (2 * i + 1), 270, 7, tracking=0.8)


def draw_center_section(ctx):
    draw_transfer_emblem(ctx)
    engraved_text(ctx, "DETECTOR", 341, 237, 8.5, tracking=1.3)
    recess(ctx, 309, 243, 373, 272, 3, (18, 19, 21))
    engraved_text(ctx, "RMS", 325.5, 281, 7, tracking=0.8)
    engraved_text(ctx, "PEAK", 356.5, 281, 7, tracking=0.8)


def draw_right_section(ctx):
    for x, name in [(533, "IN L"), (585, "IN R")]:
        engraved_text(ctx, name, x + 18.5, 46, 7, tracking=1.0)
        rounded_rect(ctx, x - 5, 49, x + 42, 121, 5)
        ctx.set_source_rgba(0, 0, 0, 0.5)
        ctx.fill()
        rounded_rect(ctx, x - 4, 50, x + 41, 120, 4)
        ctx.set_source(vertical_gradient(50, 120, [(0, rgb((150, 152, 158))), (1, rgb((40, 41, 44)))]))
        ctx.fill()
        ctx.rectangle(x - 1, 53, 39, 64)
        ctx.set_source_rgba(0, 0, 0, 0.9)
        ctx.fill()
    engraved_text(ctx, "BYPASS", 548, 138, 8, align="right", tracking=1.2)
    recess(ctx, 553, 126, 616, 143, 3, (18, 19, 21))


def draw_preset_bar(ctx):
    engraved_text(ctx, "PRESET", 177, 18.5, 7.5, align="right", tracking=1.4, colour=PRINT_DIM)
    cap_button(ctx, 183.5, 6.5, 222.5, 23.5)
    plain_text(ctx, "SAVE", 203, 18.3, 8, rgb((222, 224, 228)), tracking=0.8)
    recess(ctx, *NAME_BOX, 1.5, (0, 0, 0))
    cap_button(ctx, 438.5, 6.5, 477.5, 22.5)
    plain_text(ctx, "HALVO", 458, 17.8, 7.5, rgb(CYAN, 0.95), tracking=0.8)
    recess(ctx, STATUS_BOX[0] - 2, STATUS_BOX[1] - 1, STATUS_BOX[2] - 4, STATUS_BOX[3], 3,
           (14, 15, 17))


def strip(width, frames, frame_height, draw, backdrop=None, origin=(0, 0)):
    surface, ctx = new_surface(width, frames * frame_height)
    for i in range(frames):
        ctx.save()
        ctx.translate(0, i * frame_height)
        ctx.rectangle(0, 0, width, frame_height)
        ctx.clip()
        if backdrop is not None:
            ctx.set_source_surface(backdrop, -origin[0], -origin[1])
            ctx.paint()
        draw(ctx, i)
        ctx.restore()
    return surface


def scale_of(surface):
    return surface.get_device_scale()[0]


def paste(ctx, surface, x, y, frame, frame_height):
    ctx.save()
    ctx.rectangle(x, y, surface.get_width() / scale_of(surface), frame_height)
    ctx.clip()
    ctx.set_source_surface(surface, x, y - frame * frame_height)
    ctx.paint()
    ctx.restore()


def build_all():
    face, ctx = new_surface(WIDTH, HEIGHT)
    draw_panel(ctx)
    draw_plates(ctx)
    draw_knob_print(ctx)
    draw_left_section(ctx)
    draw_center_section(ctx)
    draw_right_section(ctx)
    draw_preset_bar(ctx)

    strips = {10002: strip(67, 65, 67, lambda c, i: knob_frame(c, knob_degrees(i)))}
    for bitmap_id, x, y, draw in PLACED:
        if draw is not None:
            w, frames, fh = BITMAPS[bitmap_id]
            strips[bitmap_id] = strip(w, frames, fh, draw, face, (x, y))
    dark, dctx = new_surface(171, 16)
    dctx.set_source(vertical_gradient(0, 16, [(0, rgb((8, 8, 9))), (1, rgb((26, 27, 30)))]))
    dctx.paint()
    strips[10302] = dark

    # The background shows every control in its resting frame, so the face reads whole even
    # where a control is missing.
    background, bctx = new_surface(WIDTH, HEIGHT)
    bctx.set_source_surface(face, 0, 0)
    bctx.paint()
    for _, x, y, _, _ in KNOBS:
        paste(bctx, strips[10002], x, y, 32, 67)
    for bitmap_id, x, y, _ in PLACED:
        paste(bctx, strips[bitmap_id], x, y, 0, BITMAPS[bitmap_id][2])
    strips[10001] = background
    return strips


def preview(strips, path):
    """The window as the editor shows it with typical values: knobs at mid travel, lamps set."""
    surface, ctx = new_surface(WIDTH, HEIGHT)
    ctx.set_source_surface(strips[10001], 0, 0)
    ctx.paint()
    for _, x, y, _, _ in KNOBS:
        paste(ctx, strips[10002], x, y, 32, 67)
    for bitmap_id, x, y, frame in [(10200, 554, 127, 0), (20000, 66, 232, 1), (20001, 310, 244, 1),
                                   (30000, 64, 122, 62), (30001, 533, 54, 7), (30001, 585, 54, 7),
                                   (10300, 224, 6, 0), (10301, 418, 6, 1)]:
        paste(ctx, strips[bitmap_id], x, y, frame, BITMAPS[bitmap_id][2])
    ctx.rectangle(245, 7, 171, 15)
    ctx.set_source_rgba(0, 0, 0, 1)
    ctx.fill()
    plain_text(ctx, "Factory Setting", 330.5, 18.5, 12, rgb((0, 255, 255)))
    plain_text(ctx, "Meters : OUT", 486, 19.5, 10, rgb((187, 187, 187)), align="left", bold=False)
    surface.write_to_png(path)


# The 2x pictures: the same drawing at twice the resolution, under the 1x id plus this offset
# (ResourceIds.h lists both). The editor makes its other scales from them.
SCALED_ID_OFFSET = 1000


def write_bitmaps(scale, out):
    set_scale(scale)
    strips = build_all()
    for bitmap_id, (w, frames, fh) in sorted(BITMAPS.items()):
        s = strips[bitmap_id]
        assert (s.get_width(), s.get_height()) == (w * scale, frames * fh * scale), bitmap_id
        file_id = bitmap_id if scale == 1 else bitmap_id + SCALED_ID_OFFSET
        write_bmp(s, os.path.join(out, "%d.bmp" % file_id))
    set_scale(1)
    return strips


def main():
    out = os.path.join(HERE, "bitmaps")
    os.makedirs(out, exist_ok=True)
    write_bitmaps(2, out)
    strips = write_bitmaps(1, out)
    write_ico([draw_icon(size) for size in ICON_SIZES], os.path.join(HERE, "Veltran.ico"))
    write_bmp(draw_setup_side(), os.path.join(HERE, "SetupSide.bmp"))
    docs = os.path.join(HERE, "..", "docs")
    os.makedirs(docs, exist_ok=True)
    preview(strips, os.path.join(docs, "artwork-preview.png"))


if __name__ == "__main__":
    main()
