"""cairo A8 surfaces, the coverage masks the judges compare ours with."""
import cairo
import numpy as np


def a8_canvas(width, height):
    """An A8 surface and a context on it that anti-aliases in grey, as ours does."""
    surface = cairo.ImageSurface(cairo.FORMAT_A8, width, height)
    cr = cairo.Context(surface)
    cr.set_antialias(cairo.ANTIALIAS_GRAY)
    return surface, cr


def a8_coverage(surface):
    """The surface's coverage bytes as a height x width array, the stride's padding cut."""
    surface.flush()
    width, height = surface.get_width(), surface.get_height()
    rows = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(height, surface.get_stride())
    return rows[:, :width]
