"""Drawing helpers shared by the artwork generator: colours, shapes, engraved text, the
brushed-metal texture and the BMP writer. Pure cairo; no numpy on the build machines."""

import math
import random
import struct

import cairo

FONT = "Liberation Sans"

# The one light of the whole face comes from the top left; every bevel and shadow follows it.
METAL = (66, 68, 73)        # mean grey of the brushed panel, 0..255
PLATE = (27, 28, 31)        # flat anodised plate under the knobs: the knob strip's corners match it
PRINT = (218, 220, 224)     # silk-screen paint in the engraved labels
PRINT_DIM = (150, 153, 160) # scale numbers and small print
AMBER = (255, 168, 48)
RED_LIT = (255, 58, 36)
CYAN = (0, 224, 255)


def rgb(c, a=1.0):
    return (c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)


# Device pixels per unit of the drawing: 1 for the 1x pictures, 2 for the 2x ones. Every surface
# is made at this scale and drawn in 1x units, so one drawing serves both (cairo's device scale:
# a surface painted onto another of the same scale lands pixel for pixel).
SCALE = 1


def set_scale(scale):
    global SCALE
    SCALE = scale


def new_surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * SCALE, h * SCALE)
    s.set_device_scale(SCALE, SCALE)
    return s, cairo.Context(s)


def rounded_rect(ctx, x0, y0, x1, y1, r):
    r = min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0)
    ctx.new_sub_path()
    ctx.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
    ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, y0 + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vertical_gradient(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for offset, colour in stops:
        g.add_color_stop_rgba(offset, *colour)
    return g


def polar(cx, cy, r, degrees):
    """Point at r from the centre; 0 degrees is straight up, positive turns clockwise."""
    a = math.radians(degrees)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def tracked_width(ctx, text, tracking):
    return sum(ctx.text_extents(ch).x_advance for ch in text) + tracking * (len(text) - 1)


def tracked_text(ctx, text, x, y, tracking):
    for ch in text:
        ctx.move_to(x, y)
        ctx.show_text(ch)
        x += ctx.text_extents(ch).x_advance + tracking


def set_font(ctx, size, bold=True):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    opts = cairo.FontOptions()
    opts.set_antialias(cairo.ANTIALIAS_GRAY)
    opts.set_hint_style(cairo.HINT_STYLE_SLIGHT)
    ctx.set_font_options(opts)


def text_origin(ctx, text, x, align, tracking):
    w = tracked_width(ctx, text, tracking)
    return {"left": x, "center": x - w / 2.0, "right": x - w}[align]


def engraved_text(ctx, text, x, baseline, size, align="center", tracking=1.0, colour=PRINT,
                  bold=True):
    """Paint-filled engraving: the cut's upper wall is in shadow, its lower lip catches the light."""
    set_font(ctx, size, bold)
    x0 = text_origin(ctx, text, x, align, tracking)
    ctx.set_source_rgba(0, 0, 0, 0.75)
    tracked_text(ctx, text, x0, baseline - 0.8, tracking)
    ctx.set_source_rgba(1, 1, 1, 0.16)
    tracked_text(ctx, text, x0, baseline + 0.9, tracking)
    ctx.set_source_rgba(*rgb(colour))
    tracked_text(ctx, text, x0, baseline, tracking)


def plain_text(ctx, text, x, baseline, size, colour, align="center", tracking=0.0, bold=True):
    set_font(ctx, size, bold)
    ctx.set_source_rgba(*colour)
    tracked_text(ctx, text, text_origin(ctx, text, x, align, tracking), baseline, tracking)


def brushed_metal(w, h, base=METAL, seed=7):
    """Horizontal grain: every row has its own brightness, varying slowly along x, plus fine grit.

    At a larger SCALE each row's brightness and knots are the 1x picture's (the same draws from the
    seeded generator), spread over SCALE device rows; the grit is drawn per device pixel."""
    rnd = random.Random(seed)
    grit = random.Random(seed + 1000) if SCALE > 1 else rnd
    dw, dh = w * SCALE, h * SCALE
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_ARGB32, dw)
    data = bytearray(stride * dh)
    period = 48
    for y in range(h):
        row = rnd.gauss(0, 3.2)
        knots = [rnd.gauss(0, 2.4) for _ in range(w // period + 2)]
        if SCALE > 1:
            # Keep the sequence of the 1x picture's draws, so that later rows get the same values.
            for _ in range(w):
                rnd.uniform(-1.6, 1.6)
        for dy in range(SCALE):
            for x in range(dw):
                k, t = divmod(x / SCALE, period)
                k = int(k)
                t /= period
                t = t * t * (3 - 2 * t)
                v = row + knots[k] * (1 - t) + knots[k + 1] * t + grit.uniform(-1.6, 1.6)
                i = (y * SCALE + dy) * stride + x * 4
                data[i] = max(0, min(255, int(base[2] + 2 + v)))
                data[i + 1] = max(0, min(255, int(base[1] + v)))
                data[i + 2] = max(0, min(255, int(base[0] + v)))
                data[i + 3] = 255
    surface = cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, dw, dh, stride)
    surface.set_device_scale(SCALE, SCALE)
    return surface


def screw(ctx, cx, cy, slot_degrees):
    ctx.arc(cx + 0.6, cy + 0.9, 4.6, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.fill()
    g = cairo.LinearGradient(cx - 4, cy - 4, cx + 4, cy + 4)
    g.add_color_stop_rgba(0, *rgb((190, 192, 198)))
    g.add_color_stop_rgba(1, *rgb((70, 72, 78)))
    ctx.arc(cx, cy, 4.0, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    x0, y0 = polar(cx, cy, 3.0, slot_degrees)
    x1, y1 = polar(cx, cy, 3.0, slot_degrees + 180)
    ctx.set_line_width(1.3)
    ctx.set_source_rgba(0.08, 0.08, 0.09, 0.9)
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    ctx.stroke()


def recess(ctx, x0, y0, x1, y1, r, fill, depth=1.0):
    """A well cut into the panel: dark upper-left wall, lit lower-right lip."""
    rounded_rect(ctx, x0 - 1, y0 - 1, x1 + 1, y1 + 1, r + 1)
    ctx.set_source_rgba(1, 1, 1, 0.13 * depth)
    ctx.fill()
    rounded_rect(ctx, x0 - 1, y0 - 1, x1, y1, r + 1)
    ctx.set_source_rgba(0, 0, 0, 0.55 * depth)
    ctx.fill()
    rounded_rect(ctx, x0, y0, x1, y1, r)
    ctx.set_source_rgba(*rgb(fill))
    ctx.fill()


def cap_button(ctx, x0, y0, x1, y1, pressed=False, r=2.5):
    """Small raised push-button cap; pressed caps sink and lose the top highlight."""
    rounded_rect(ctx, x0, y0, x1, y1, r)
    ctx.set_source_rgba(0, 0, 0, 0.8)
    ctx.fill()
    top, bottom = ((40, 41, 45), (60, 62, 67)) if pressed else ((98, 100, 106), (46, 47, 51))
    rounded_rect(ctx, x0 + 1, y0 + 1, x1 - 1, y1 - 1, r - 0.5)
    ctx.set_source(vertical_gradient(y0, y1, [(0, rgb(top)), (1, rgb(bottom))]))
    ctx.fill()
    if not pressed:
        ctx.set_line_width(1)
        ctx.move_to(x0 + 2.5, y0 + 1.5)
        ctx.line_to(x1 - 2.5, y0 + 1.5)
        ctx.set_source_rgba(1, 1, 1, 0.28)
        ctx.stroke()


def lamp(ctx, cx, cy, r, colour, lit):
    """Round indicator lamp; a lit lamp throws a soft halo onto what surrounds it."""
    if lit:
        halo = cairo.RadialGradient(cx, cy, r * 0.5, cx, cy, r * 3.2)
        halo.add_color_stop_rgba(0, *rgb(colour, 0.55))
        halo.add_color_stop_rgba(1, *rgb(colour, 0.0))
        ctx.arc(cx, cy, r * 3.2, 0, 2 * math.pi)
        ctx.set_source(halo)
        ctx.fill()
    ctx.arc(cx, cy, r + 0.9, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.85)
    ctx.fill()
    core = [min(255, c + 70) for c in colour] if lit else [c * 0.22 for c in colour]
    edge = colour if lit else [c * 0.12 for c in colour]
    g = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r)
    g.add_color_stop_rgba(0, *rgb(core))
    g.add_color_stop_rgba(1, *rgb(edge))
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.arc(cx - r * 0.35, cy - r * 0.4, r * 0.35, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.55 if lit else 0.22)
    ctx.fill()


def write_bmp(surface, path):
    """Uncompressed 24-bit BMP, bottom-up rows padded to 4 bytes, 40-byte BITMAPINFOHEADER."""
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    src = surface.get_data()
    row_size = (w * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        base = y * stride
        for x in range(w):
            b, g, r = src[base + 4 * x], src[base + 4 * x + 1], src[base + 4 * x + 2]
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        pixels += row
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(file_header + info_header + pixels)
