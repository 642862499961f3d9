"""The product's icon: the face's soft-knee emblem on a dark plate in a brushed rim, drawn anew at
each size Windows asks for (a scaled-down 48 px picture loses the curve at 16 px), and the .ico
writer. The setup program, its uninstaller, Add/Remove Programs and the Windows binaries show it.
Also the picture down the left of the setup program's welcome and finish pages."""

import struct

import cairo

from artwork_paint import (AMBER, CYAN, PLATE, PRINT_DIM, brushed_metal, engraved_text, new_surface, rgb,
                           rounded_rect, screw, vertical_gradient)

ICON_SIZES = (16, 24, 32, 48, 256)


def knee_curve(t):
    """The emblem's transfer curve, input and output 0..1: unity below the knee, 1:4 above it."""
    knee, width, slope = 0.5, 0.22, 0.25
    if t < knee - width / 2:
        return t
    if t > knee + width / 2:
        return knee + (t - knee) * slope
    d = t - knee + width / 2
    return t + (slope - 1) * d * d / (2 * width)


def draw_icon(size):
    surface, ctx = new_surface(size, size)
    ctx.scale(size / 48.0, size / 48.0)
    small = size < 32
    # Rim: the panel's metal, lit from the top left like the face.
    rounded_rect(ctx, 1, 1, 47, 47, 8)
    ctx.set_source(vertical_gradient(1, 47, [(0, rgb((176, 178, 184))), (1, rgb((58, 60, 65)))]))
    ctx.fill()
    inset = 3.5 if small else 3
    rounded_rect(ctx, inset, inset, 48 - inset, 48 - inset, 6)
    ctx.set_source_rgba(*rgb(PLATE))
    ctx.fill()
    # Plot area of the curve.
    x0, y0, span = 9.0, 9.0, 30.0
    if not small:
        ctx.set_line_width(0.6)
        ctx.set_source_rgba(*rgb(PRINT_DIM, 0.35))
        for i in range(1, 4):
            ctx.move_to(x0 + i * span / 4, y0)
            ctx.line_to(x0 + i * span / 4, y0 + span)
            ctx.move_to(x0, y0 + i * span / 4)
            ctx.line_to(x0 + span, y0 + i * span / 4)
        ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(4.2 if small else 3.0)
    ctx.set_source_rgba(*rgb(CYAN))
    for k in range(61):
        t = k / 60.0
        px, py = x0 + t * span, y0 + span - knee_curve(t) * span
        (ctx.move_to if k == 0 else ctx.line_to)(px, py)
    ctx.stroke()
    # The knee, lit like the editor's amber lamps.
    ctx.arc(x0 + 0.5 * span, y0 + span - knee_curve(0.5) * span, 3.2 if small else 2.6, 0, 6.2832)
    ctx.set_source_rgba(*rgb(AMBER))
    ctx.fill()
    return surface


SIDE_WIDTH, SIDE_HEIGHT = 164, 314   # the size the setup program's welcome and finish pages show


def draw_setup_side():
    """The face's brushed metal with the name, the emblem large and the maker's name."""
    surface, ctx = new_surface(SIDE_WIDTH, SIDE_HEIGHT)
    ctx.set_source_surface(brushed_metal(SIDE_WIDTH, SIDE_HEIGHT, seed=11), 0, 0)
    ctx.paint()
    ctx.rectangle(0, 0, SIDE_WIDTH, SIDE_HEIGHT)
    ctx.set_source(vertical_gradient(0, SIDE_HEIGHT, [(0, (1, 1, 1, 0.07)), (1, (0, 0, 0, 0.25))]))
    ctx.fill()
    engraved_text(ctx, "VELTRAN", SIDE_WIDTH / 2.0, 62, 21, tracking=2.6, colour=(226, 228, 232))
    ctx.rectangle(26, 70, SIDE_WIDTH - 52, 1)
    ctx.set_source_rgba(*rgb(CYAN, 0.7))
    ctx.fill()
    engraved_text(ctx, "STEREO COMPRESSOR", SIDE_WIDTH / 2.0, 84, 7, tracking=1.5, colour=PRINT_DIM)
    emblem = draw_icon(96)
    ctx.set_source_surface(emblem, (SIDE_WIDTH - 96) / 2.0, 118)
    ctx.paint()
    engraved_text(ctx, "HALVO", SIDE_WIDTH / 2.0, 280, 10, tracking=2.0, colour=PRINT_DIM)
    for i, (x, y) in enumerate([(12, 12), (SIDE_WIDTH - 12, 12), (12, SIDE_HEIGHT - 12),
                                (SIDE_WIDTH - 12, SIDE_HEIGHT - 12)]):
        screw(ctx, x, y, 20 + 53 * i)
    return surface


def _straight_bgra(surface):
    """Rows top-down as straight (not premultiplied) B, G, R, A bytes, as icons store them."""
    surface.flush()
    w, h, stride, src = surface.get_width(), surface.get_height(), surface.get_stride(), surface.get_data()
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            b, g, r, a = src[y * stride + 4 * x:y * stride + 4 * x + 4]
            if 0 < a < 255:
                b, g, r = (min(255, (c * 255 + a // 2) // a) for c in (b, g, r))
            row += bytes((b, g, r, a))
        rows.append(row)
    return rows


def _dib_entry(surface):
    """A 32-bit DIB image: the header's height counts the colour rows and the mask rows."""
    w = h = surface.get_width()
    rows = _straight_bgra(surface)
    mask_row = ((w + 31) // 32) * 4
    pixels = b"".join(bytes(row) for row in reversed(rows))
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x in range(w):
            if row[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + bytes(mask)


def _png_entry(surface):
    import io
    buffer = io.BytesIO()
    surface.write_to_png(buffer)
    return buffer.getvalue()


def write_ico(surfaces, path):
    """Sizes below 256 as DIBs, which every reader takes; 256 as PNG, as Windows stores it."""
    images = [(s.get_width(), _png_entry(s) if s.get_width() >= 256 else _dib_entry(s)) for s in surfaces]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(data for _, data in images))
