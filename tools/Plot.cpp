#include "tools/Plot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/OutputFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr char kFont[] = "Liberation Sans";
constexpr double kTitleSize = 17.0, kDetailSize = 11.5, kTickSize = 12.0, kLabelSize = 13.0;
constexpr int kLeft = 72, kRight = 28, kBottom = 58, kTitleGap = 14, kSide = 16, kPanelGap = 36;
constexpr double kLegendRow = 20.0, kLegendSample = 32.0, kLegendGap = 24.0;
constexpr char kSeparator[] = "   \xc2\xb7   ";  // a middle dot between detail items

struct Frame {
  double left, top, width, height;
};

void setColour(cairo_t* cr, const Plot::Colour& c) {
  cairo_set_source_rgb(cr, c.red, c.green, c.blue);
}

double textWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// Greedy wrapping of whole items, joined by separator, into lines no wider than width.
std::vector<std::string> wrap(cairo_t* cr, const std::vector<std::string>& items, double width,
                              const char* separator = kSeparator) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& item : items) {
    const std::string longer = line.empty() ? item : line + separator + item;
    if (!line.empty() && textWidth(cr, longer) > width) {
      lines.push_back(line);
      line = item;
    } else {
      line = longer;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string tickText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
  return text;
}

// The multiples of step within [from, to], from the lowest up.
std::vector<double> multiples(double from, double to, double step) {
  std::vector<double> values;
  if (step <= 0.0) return values;
  for (double k = std::ceil(from / step - 1e-9); k * step <= to + 1e-9 * step; k += 1.0)
    values.push_back(k * step);
  return values;
}

struct PngSink {
  OutputFile* output;
  std::string error;
};

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
  PngSink* sink = static_cast<PngSink*>(closure);
  return sink->output->write(data, length, sink->error) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

Plot::Colour Plot::palette(size_t n) {
  static const Colour kColours[] = {{0.05, 0.35, 0.75}, {0.80, 0.25, 0.05}, {0.10, 0.55, 0.20},
                                    {0.55, 0.20, 0.65}, {0.65, 0.50, 0.05}, {0.05, 0.60, 0.65}};
  return kColours[n % (sizeof kColours / sizeof kColours[0])];
}

Plot::Plot(int plotWidth, int plotHeight, Axis x, Axis y) : plotHeight(plotHeight), yAxis(std::move(y)) {
  panels.push_back({plotWidth, std::move(x), "", {}, {}});
}

void Plot::addPanel(int plotWidth, Axis x, const std::string& heading) {
  panels.push_back({plotWidth, std::move(x), heading, {}, {}});
}

void Plot::setTitle(const std::string& text, const std::vector<std::string>& items) {
  title = text;
  details = items;
}

namespace {

struct LegendItem {
  std::string label;
  Plot::Colour colour;
  double width;
  bool dashed;
};

void strokeSeriesStyle(cairo_t* cr, const Plot::Colour& colour, double width, bool dashed) {
  setColour(cr, colour);
  cairo_set_line_width(cr, width);
  const double dash[] = {6.0, 4.0};
  cairo_set_dash(cr, dash, dashed ? 2 : 0, 0);
}

// Text written upwards, its baseline just left of x, starting a little above bottom, on a white
// halo so that it stays readable where a curve crosses it.
void showUpwards(cairo_t* cr, double x, double bottom, const std::string& text) {
  cairo_save(cr);
  cairo_move_to(cr, x, bottom);
  cairo_rotate(cr, -kPi / 2);
  cairo_text_path(cr, text.c_str());
  cairo_pattern_t* colour = cairo_get_source(cr);
  cairo_pattern_reference(colour);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 3.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_set_source(cr, colour);
  cairo_pattern_destroy(colour);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

bool Plot::writePng(OutputFile& output, std::string& error) const {
  int chartWidth = 0;
  for (const Panel& panel : panels) chartWidth += panel.width;
  chartWidth += kPanelGap * static_cast<int>(panels.size() - 1);
  const int width = kLeft + chartWidth + kRight;

  // The legend: every labelled series once, in the order drawn.
  std::vector<LegendItem> legend;
  for (const Panel& panel : panels)
    for (const Series& s : panel.series) {
      if (s.label.empty()) continue;
      bool seen = false;
      for (const LegendItem& item : legend) seen = seen || item.label == s.label;
      if (!seen) legend.push_back({s.label, s.colour, s.width, s.dashed});
    }

  // The title's and the legend's heights depend on how they wrap: measure on a scratch surface.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* measure = cairo_create(scratch);
  cairo_select_font_face(measure, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(measure, kTitleSize);
  std::vector<std::string> words;
  for (size_t begin = 0, end = 0; begin < title.size(); begin = end + 1) {
    end = std::min(title.find(' ', begin), title.size());
    words.push_back(title.substr(begin, end - begin));
  }
  const std::vector<std::string> titleLines = wrap(measure, words, width - 2 * kSide, " ");
  cairo_select_font_face(measure, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(measure, kDetailSize);
  const std::vector<std::string> lines = wrap(measure, details, width - 2 * kSide);
  cairo_set_font_size(measure, kTickSize);
  std::vector<double> legendX, legendRow;
  double legendRight = kLeft, row = 0.0;
  for (const LegendItem& item : legend) {
    const double itemWidth = kLegendSample + 8 + textWidth(measure, item.label);
    if (legendRight > kLeft && legendRight + itemWidth > width - kSide) {
      legendRight = kLeft;
      row += 1.0;
    }
    legendX.push_back(legendRight);
    legendRow.push_back(row);
    legendRight += itemWidth + kLegendGap;
  }
  cairo_destroy(measure);
  cairo_surface_destroy(scratch);

  const double headline = titleLines.size() * (kTitleSize + 4) - 4;
  const double titleHeight = kTitleGap + headline + lines.size() * (kDetailSize + 5) + kTitleGap;
  const double legendHeight = legend.empty() ? 0.0 : (row + 1.0) * kLegendRow + 8;
  const double top = std::ceil(titleHeight);
  const int height = static_cast<int>(top + plotHeight + kBottom + legendHeight);
  auto py = [&](double y) { return top + (yAxis.to - y) / (yAxis.to - yAxis.from) * plotHeight; };

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  // Title and details.
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, kTitleSize);
  for (size_t i = 0; i < titleLines.size(); ++i) {
    cairo_move_to(cr, kSide, kTitleGap + kTitleSize + i * (kTitleSize + 4));
    cairo_show_text(cr, titleLines[i].c_str());
  }
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kDetailSize);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  for (size_t i = 0; i < lines.size(); ++i) {
    cairo_move_to(cr, kSide, kTitleGap + headline + (i + 1) * (kDetailSize + 5));
    cairo_show_text(cr, lines[i].c_str());
  }

  // The y axis's labels, left of the first panel.
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_set_font_size(cr, kTickSize);
  for (double y : multiples(yAxis.from, yAxis.to, yAxis.major)) {
    const std::string text = tickText(y);
    cairo_move_to(cr, kLeft - 8 - textWidth(cr, text), py(y) + kTickSize * 0.35);
    cairo_show_text(cr, text.c_str());
  }
  cairo_set_font_size(cr, kLabelSize);
  cairo_save(cr);
  cairo_move_to(cr, 20, top + (plotHeight + textWidth(cr, yAxis.label)) / 2);
  cairo_rotate(cr, -kPi / 2);
  cairo_show_text(cr, yAxis.label.c_str());
  cairo_restore(cr);

  double left = kLeft;
  for (const Panel& panel : panels) {
    const Frame frame{left, top, static_cast<double>(panel.width), static_cast<double>(plotHeight)};
    const Axis& xAxis = panel.x;
    auto px = [&](double x) { return frame.left + (x - xAxis.from) / (xAxis.to - xAxis.from) * frame.width; };
    left += panel.width + kPanelGap;

    // Grid: faint minor lines, then the labelled major ones, on pixel centres so they stay sharp.
    cairo_set_line_width(cr, 1.0);
    for (int pass = 0; pass < 2; ++pass) {
      const double xStep = pass == 0 ? xAxis.minor : xAxis.major,
                   yStep = pass == 0 ? yAxis.minor : yAxis.major;
      const double shade = pass == 0 ? 0.93 : 0.80;
      cairo_set_source_rgb(cr, shade, shade, shade);
      for (double x : multiples(xAxis.from, xAxis.to, xStep)) {
        cairo_move_to(cr, std::round(px(x)) + 0.5, frame.top);
        cairo_line_to(cr, std::round(px(x)) + 0.5, frame.top + frame.height);
      }
      for (double y : multiples(yAxis.from, yAxis.to, yStep)) {
        cairo_move_to(cr, frame.left, std::round(py(y)) + 0.5);
        cairo_line_to(cr, frame.left + frame.width, std::round(py(y)) + 0.5);
      }
      cairo_stroke(cr);
    }

    // The x axis's labels.
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_font_size(cr, kTickSize);
    for (double x : multiples(xAxis.from, xAxis.to, xAxis.major)) {
      const std::string text = tickText(x);
      cairo_move_to(cr, px(x) - textWidth(cr, text) / 2, frame.top + frame.height + kTickSize + 6);
      cairo_show_text(cr, text.c_str());
    }
    cairo_set_font_size(cr, kLabelSize);
    cairo_move_to(cr, frame.left + (frame.width - textWidth(cr, xAxis.label)) / 2,
                  frame.top + frame.height + kBottom - 14);
    cairo_show_text(cr, xAxis.label.c_str());

    // Spans, markers, series and the heading inside the chart area only.
    cairo_save(cr);
    cairo_rectangle(cr, frame.left, frame.top, frame.width, frame.height);
    cairo_clip(cr);
    cairo_set_font_size(cr, kDetailSize);
    for (const Marker& marker : panel.markers) {
      if (marker.to > marker.from) {
        cairo_set_source_rgba(cr, marker.colour.red, marker.colour.green, marker.colour.blue, 0.12);
        cairo_rectangle(cr, px(marker.from), frame.top, px(marker.to) - px(marker.from), frame.height);
        cairo_fill(cr);
        continue;
      }
      const double x = std::round(px(marker.from)) + 0.5;
      setColour(cr, marker.colour);
      cairo_set_line_width(cr, 1.0);
      const double dash[] = {4.0, 3.0};
      cairo_set_dash(cr, dash, 2, 0);
      cairo_move_to(cr, x, frame.top);
      cairo_line_to(cr, x, frame.top + frame.height);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
    }
    for (const Series& s : panel.series) {
      strokeSeriesStyle(cr, s.colour, s.width, s.dashed);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      bool drawing = false;
      for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) {
          drawing = false;
          continue;
        }
        if (drawing) {
          cairo_line_to(cr, px(s.x[i]), py(s.y[i]));
        } else {
          cairo_move_to(cr, px(s.x[i]), py(s.y[i]));
          drawing = true;
        }
      }
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      if (s.dots) {
        for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
          if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
          cairo_arc(cr, px(s.x[i]), py(s.y[i]), s.width + 1.0, 0, 2 * kPi);
          cairo_fill(cr);
        }
      }
    }
    // The markers' texts over the series.
    for (const Marker& marker : panel.markers) {
      setColour(cr, marker.colour);
      const double x = marker.to > marker.from ? (px(marker.from) + px(marker.to)) / 2 + kDetailSize * 0.35
                                               : std::round(px(marker.from)) + 0.5 - 4;
      showUpwards(cr, x, frame.top + frame.height - 8, marker.text);
    }
    if (!panel.heading.empty()) {
      cairo_set_font_size(cr, kLabelSize);
      const double headingWidth = textWidth(cr, panel.heading);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, frame.left + 1, frame.top + 1, headingWidth + 16, kLabelSize + 12);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
      cairo_move_to(cr, frame.left + 8, frame.top + kLabelSize + 6);
      cairo_show_text(cr, panel.heading.c_str());
    }
    cairo_restore(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_rectangle(cr, frame.left + 0.5, frame.top + 0.5, frame.width - 1, frame.height - 1);
    cairo_stroke(cr);
  }

  // The legend, under the x axes.
  cairo_set_font_size(cr, kTickSize);
  const double legendTop = top + plotHeight + kBottom;
  for (size_t i = 0; i < legend.size(); ++i) {
    const double y = legendTop + legendRow[i] * kLegendRow + kLegendRow / 2;
    strokeSeriesStyle(cr, legend[i].colour, legend[i].width, legend[i].dashed);
    cairo_move_to(cr, legendX[i], y);
    cairo_line_to(cr, legendX[i] + kLegendSample, y);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_move_to(cr, legendX[i] + kLegendSample + 8, y + kTickSize * 0.35);
    cairo_show_text(cr, legend[i].label.c_str());
  }
  cairo_destroy(cr);

  PngSink sink{&output, ""};
  cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) {
    if (!output.open(error)) {
      cairo_surface_destroy(surface);
      return false;
    }
    status = cairo_surface_write_to_png_stream(surface, writeChunk, &sink);
  }
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = !sink.error.empty() ? sink.error
                                : "cannot draw '" + output.path() + "': " + cairo_status_to_string(status);
    return false;
  }
  return true;
}
