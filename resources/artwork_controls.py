"""One frame of each animated control. Every function draws into a context already translated to
the frame's top-left corner, over a backdrop that the caller has painted (the knob paints its own
flat plate, so that one strip fits all five knob positions)."""

import math

import cairo

from artwork_paint import (AMBER, CYAN, PLATE, PRINT_DIM, RED_LIT, lamp, plain_text, polar,
                           rgb, rounded_rect, set_font, vertical_gradient, cap_button)

KNOB_SIZE = 67
KNOB_SWEEP = 135.0   # degrees either side of straight up

NEEDLE_W, NEEDLE_H = 99, 61
NEEDLE_PIVOT = (49.5, 82.0)   # below the window: only the upper part of the needle shows
NEEDLE_SWEEP = 47.0           # degrees either side of straight up at value 0 and 1

TUBE_W, TUBE_H = 37, 62


def knob_frame(ctx, degrees):
    c = KNOB_SIZE / 2.0
    ctx.rectangle(0, 0, KNOB_SIZE, KNOB_SIZE)
    ctx.set_source_rgba(*rgb(PLATE))
    ctx.fill()

    # Printed scale: eleven steps, the ends and the centre longer.
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for i in range(11):
        a = -KNOB_SWEEP + i * 2 * KNOB_SWEEP / 10
        major = i in (0, 5, 10)
        x0, y0 = polar(c, c, 27.2, a)
        x1, y1 = polar(c, c, 31.6 if major else 30.0, a)
        ctx.set_line_width(1.4 if major else 1.0)
        ctx.set_source_rgba(*rgb(PRINT_DIM if not major else (200, 202, 208)))
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.stroke()

    # Drop shadow towards the lower right, softened by stacking translucent discs.
    for i in range(6):
        ctx.arc(c + 1.6, c + 2.6, 24.6 - i * 0.7, 0, 2 * math.pi)
        ctx.set_source_rgba(0, 0, 0, 0.09)
        ctx.fill()

    # Knurled skirt: the grip ridges turn with the knob, the shading does not.
    g = cairo.LinearGradient(c - 20, c - 20, c + 20, c + 20)
    g.add_color_stop_rgba(0, *rgb((92, 94, 100)))
    g.add_color_stop_rgba(1, *rgb((18, 18, 20)))
    ctx.arc(c, c, 23.0, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.set_line_width(1.1)
    for i in range(40):
        a = degrees + i * 9.0
        x0, y0 = polar(c, c, 19.6, a)
        x1, y1 = polar(c, c, 22.6, a)
        ctx.set_source_rgba(0, 0, 0, 0.45)
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.stroke()
        x0, y0 = polar(c, c, 19.6, a + 3)
        x1, y1 = polar(c, c, 22.6, a + 3)
        ctx.set_source_rgba(1, 1, 1, 0.09)
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.stroke()

    # Spun-aluminium cap: the two bright reflections of a turned face sit on the light's axis.
    for i in range(120):
        a0 = math.radians(i * 3.0)
        shade = 150 + 55 * math.cos(2 * (a0 + math.pi / 4))
        ctx.move_to(c, c)
        ctx.arc(c, c, 18.0, a0 - math.pi / 2, a0 - math.pi / 2 + math.radians(3.2))
        ctx.close_path()
        ctx.set_source_rgba(*rgb((shade, shade + 1, shade + 4)))
        ctx.fill()
    sheen = cairo.RadialGradient(c - 6, c - 7, 1, c, c, 18)
    sheen.add_color_stop_rgba(0, 1, 1, 1, 0.22)
    sheen.add_color_stop_rgba(1, 0, 0, 0, 0.18)
    ctx.arc(c, c, 18.0, 0, 2 * math.pi)
    ctx.set_source(sheen)
    ctx.fill()
    rim = cairo.LinearGradient(c - 18, c - 18, c + 18, c + 18)
    rim.add_color_stop_rgba(0, 1, 1, 1, 0.6)
    rim.add_color_stop_rgba(1, 0, 0, 0, 0.7)
    ctx.set_line_width(1.0)
    ctx.arc(c, c, 17.6, 0, 2 * math.pi)
    ctx.set_source(rim)
    ctx.stroke()

    # Pointer: an inlaid line with a dark groove beside it so it reads on every reflection.
    x0, y0 = polar(c, c, 5.5, degrees)
    x1, y1 = polar(c, c, 16.4, degrees)
    ctx.set_line_width(3.4)
    ctx.set_source_rgba(0, 0, 0, 0.55)
    ctx.move_to(x0 + 0.4, y0 + 0.6)
    ctx.line_to(x1 + 0.4, y1 + 0.6)
    ctx.stroke()
    ctx.set_line_width(2.0)
    ctx.set_source_rgba(*rgb((250, 250, 246)))
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)


def lamp_button_frame(ctx, w, h, lit):
    """The bypass push button: a wide cap with a red lamp at its left end."""
    cap_button(ctx, 0.5, 0.5, w - 0.5, h - 0.5, pressed=lit, r=3)
    lamp(ctx, 9.5, h / 2.0, 2.8, RED_LIT, lit)
    ctx.set_line_width(1)
    for i in range(5):
        x = w - 27.5 + i * 4
        ctx.move_to(x, 4)
        ctx.line_to(x, h - 4)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.stroke()
        ctx.move_to(x + 1, 4)
        ctx.line_to(x + 1, h - 4)
        ctx.set_source_rgba(1, 1, 1, 0.08)
        ctx.stroke()


def arrow_frame(ctx, w, h, pointing_left, pressed):
    cap_button(ctx, 0.5, 0.5, w - 0.5, h - 0.5, pressed)
    shift = 0.7 if pressed else 0.0
    cx, cy = w / 2.0 + shift, h / 2.0 + shift
    dx = -1 if pointing_left else 1
    ctx.move_to(cx + dx * 3.6, cy)
    ctx.line_to(cx - dx * 2.6, cy - 4.2)
    ctx.line_to(cx - dx * 2.6, cy + 4.2)
    ctx.close_path()
    ctx.set_source_rgba(*(rgb(CYAN) if pressed else rgb((214, 216, 222))))
    ctx.fill()


def selector_frame(ctx, w, h, buttons, lit_index):
    """A row of push buttons, each with a lamp above it; only the chosen one glows."""
    cell = w / float(buttons)
    for i in range(buttons):
        x0 = i * cell
        lamp(ctx, x0 + cell / 2.0, 5.0, 2.3, AMBER, i == lit_index)
        cap_button(ctx, x0 + 2.5, 10.5, x0 + cell - 2.5, h - 1.5, pressed=(i == lit_index))


def _needle_angle(value):
    return -NEEDLE_SWEEP + 2 * NEEDLE_SWEEP * value


def _value_of_level_db(db):
    # The meter read-out is 0.75 * level^0.54 (level 1.0 = full scale), so 0 dB sits at 0.75.
    return 0.75 * (10 ** (db / 20.0)) ** 0.54


def needle_meter_frame(ctx, value):
    w, h = NEEDLE_W, NEEDLE_H
    px, py = NEEDLE_PIVOT
    face = cairo.RadialGradient(px, h + 4, 8, px, h * 0.6, 80)
    face.add_color_stop_rgba(0, *rgb((255, 238, 196)))
    face.add_color_stop_rgba(1, *rgb((214, 190, 142)))
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(face)
    ctx.fill()

    radius = 54.0
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(0.12, 0.1, 0.08, 0.95)
    a0, a1 = math.radians(_needle_angle(0) - 90), math.radians(_needle_angle(0.75) - 90)
    ctx.arc(px, py, radius, a0, a1)
    ctx.stroke()
    ctx.set_line_width(3.0)
    ctx.set_source_rgba(0.78, 0.1, 0.06, 0.95)
    ctx.arc(px, py, radius + 1.5, a1, math.radians(_needle_angle(1.0) - 90))
    ctx.stroke()

    marks = [(-40, False), (-30, False), (-20, True), (-15, False), (-10, True), (-7, False),
             (-5, False), (-3, True), (-2, False), (-1, False), (0, True), (1, False), (2, False),
             (3, True)]
    set_font(ctx, 7.0, bold=False)
    for db, labelled in marks:
        a = _needle_angle(_value_of_level_db(db))
        red = db > 0
        ctx.set_source_rgba(*((0.75, 0.08, 0.05, 1) if red else (0.12, 0.1, 0.08, 1)))
        ctx.set_line_width(1.1 if labelled else 0.8)
        x0, y0 = polar(px, py, radius, a)
        x1, y1 = polar(px, py, radius + (5.0 if labelled else 3.0), a)
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.stroke()
        if labelled:
            text = "+%d" % db if db > 0 else "%d" % db
            tx, ty = polar(px, py, radius + 10.5, a)
            ext = ctx.text_extents(text)
            ctx.move_to(tx - ext.x_advance / 2.0, ty + 2.5)
            ctx.show_text(text)
    plain_text(ctx, "dB", px, 42, 7.5, (0.2, 0.16, 0.12, 0.9), bold=True)
    plain_text(ctx, "HALVO", px, 49.5, 5.0, (0.2, 0.16, 0.12, 0.7), tracking=0.7)

    # Needle with its shadow cast on the face, then the housing that hides the pivot.
    a = _needle_angle(value)
    x0, y0 = polar(px, py, 24, a)
    x1, y1 = polar(px, py, 62, a)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(1.4)
    ctx.set_source_rgba(0.2, 0.12, 0.02, 0.22)
    ctx.move_to(x0 + 2.2, y0 + 1.6)
    ctx.line_to(x1 + 2.2, y1 + 1.6)
    ctx.stroke()
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(0.06, 0.05, 0.05, 1)
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.arc(px, py + 2, 31, 0, 2 * math.pi)
    ctx.set_source(vertical_gradient(h - 12, h, [(0, rgb((44, 42, 40))), (1, rgb((14, 13, 12)))]))
    ctx.fill()
    ctx.arc(px, py + 2, 31, math.radians(200), math.radians(340))
    ctx.set_line_width(1)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.stroke()

    # The bezel's shadow on the face and a faint reflection on the glass.
    ctx.rectangle(0, 0, w, 6)
    ctx.set_source(vertical_gradient(0, 6, [(0, (0, 0, 0, 0.45)), (1, (0, 0, 0, 0))]))
    ctx.fill()
    side = cairo.LinearGradient(0, 0, w, 0)
    side.add_color_stop_rgba(0, 0, 0, 0, 0.3)
    side.add_color_stop_rgba(0.08, 0, 0, 0, 0)
    side.add_color_stop_rgba(0.92, 0, 0, 0, 0)
    side.add_color_stop_rgba(1, 0, 0, 0, 0.3)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(side)
    ctx.fill()
    ctx.move_to(0, 0)
    ctx.line_to(42, 0)
    ctx.line_to(0, 34)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.10)
    ctx.fill()


def tube_frame(ctx, glow):
    """A small triode in a dark cavity behind three wires; glow runs from 0 (cold) to 1."""
    w, h = TUBE_W, TUBE_H
    cx = w / 2.0
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgba(*rgb((12, 11, 11)))
    ctx.fill()
    if glow > 0:
        halo = cairo.RadialGradient(cx, 36, 2, cx, 36, 30)
        halo.add_color_stop_rgba(0, *rgb((255, 120, 30), 0.8 * glow))
        halo.add_color_stop_rgba(1, *rgb((255, 90, 20), 0.0))
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(halo)
        ctx.fill()

    # Socket and glass envelope.
    ctx.rectangle(4, h - 7, w - 8, 7)
    ctx.set_source(vertical_gradient(h - 7, h, [(0, rgb((58, 54, 50))), (1, rgb((20, 19, 18)))]))
    ctx.fill()
    rounded_rect(ctx, 7.5, 3.5, w - 7.5, h - 6, 10)
    ctx.set_source_rgba(0.55, 0.6, 0.62, 0.10)
    ctx.fill_preserve()
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(0.8, 0.85, 0.9, 0.35)
    ctx.stroke()

    # Getter flash at the top, plate and filament.
    ctx.arc(cx, 11, 6.5, math.pi, 2 * math.pi)
    ctx.set_source_rgba(0.55, 0.55, 0.6, 0.5)
    ctx.fill()
    ctx.rectangle(12, 18, w - 24, 30)
    ctx.set_source(vertical_gradient(18, 48, [(0, rgb((80, 78, 76))), (1, rgb((36, 35, 34)))]))
    ctx.fill()
    ctx.rectangle(cx - 1.6, 21, 3.2, 24)
    ctx.set_source_rgba(0.02, 0.02, 0.02, 1)
    ctx.fill()
    if glow > 0:
        core = cairo.RadialGradient(cx, 33, 0.5, cx, 33, 11)
        core.add_color_stop_rgba(0, *rgb((255, 236, 170), min(1.0, 1.2 * glow)))
        core.add_color_stop_rgba(0.35, *rgb((255, 140, 40), 0.85 * glow))
        core.add_color_stop_rgba(1, *rgb((255, 80, 10), 0.0))
        ctx.rectangle(cx - 2.2, 20, 4.4, 26)
        ctx.set_source(core)
        ctx.fill()
        bloom = cairo.RadialGradient(cx, 33, 1, cx, 33, 16)
        bloom.add_color_stop_rgba(0, *rgb((255, 170, 70), 0.75 * glow))
        bloom.add_color_stop_rgba(1, *rgb((255, 110, 30), 0.0))
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(bloom)
        ctx.fill()
    ctx.move_to(10.5, 14)
    ctx.line_to(10.5, 44)
    ctx.set_line_width(1.2)
    ctx.set_source_rgba(1, 1, 1, 0.22)
    ctx.stroke()

    # Grille wires in front, lit from the top left.
    for x in (6.5, cx, w - 6.5):
        ctx.rectangle(x - 0.9, 0, 1.8, h)
        ctx.set_source(vertical_gradient(0, h, [(0, rgb((170, 172, 176))), (1, rgb((70, 70, 74)))]))
        ctx.fill()
        ctx.rectangle(x + 0.9, 0, 0.8, h)
        ctx.set_source_rgba(0, 0, 0, 0.45)
        ctx.fill()
    if glow > 0:
        # The heater's light also falls on the wires in front of it.
        spill = cairo.RadialGradient(cx, 33, 2, cx, 33, 24)
        spill.add_color_stop_rgba(0, *rgb((255, 150, 60), 0.3 * glow))
        spill.add_color_stop_rgba(1, *rgb((255, 110, 30), 0.0))
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(spill)
        ctx.fill()
