#include "tools/Plot.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "tools/OutputFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr char kFont[] = "Liberation Sans";
constexpr double kTitleSize = 17.0, kDetailSize = 11.5, kTickSize = 12.0, kLabelSize = 13.0;
constexpr int kLeft = 72, kRight = 28, kBottom = 58, kTitleGap = 14, kSide = 16;
constexpr char kSeparator[] = "   \xc2\xb7   ";  // a middle dot between detail items

struct Frame {
  double left, top, width, height;
};

double textWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// Greedy wrapping of whole items into lines no wider than width.
std::vector<std::string> wrap(cairo_t* cr, const std::vector<std::string>& items, double width) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& item : items) {
    const std::string longer = line.empty() ? item : line + kSeparator + item;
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

Plot::Plot(int plotWidth, int plotHeight, Axis x, Axis y)
    : plotWidth(plotWidth), plotHeight(plotHeight), xAxis(std::move(x)), yAxis(std::move(y)) {}

void Plot::setTitle(const std::string& text, const std::vector<std::string>& items) {
  title = text;
  details = items;
}

bool Plot::writePng(OutputFile& output, std::string& error) const {
  const int width = kLeft + plotWidth + kRight;
  // The title's height depends on how the details wrap: measure on a scratch surface first.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* measure = cairo_create(scratch);
  cairo_select_font_face(measure, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(measure, kDetailSize);
  const std::vector<std::string> lines = wrap(measure, details, width - 2 * kSide);
  cairo_destroy(measure);
  cairo_surface_destroy(scratch);

  const double titleHeight = kTitleGap + kTitleSize + lines.size() * (kDetailSize + 5) + kTitleGap;
  const int height = static_cast<int>(std::ceil(titleHeight)) + plotHeight + kBottom;
  const Frame frame{static_cast<double>(kLeft), std::ceil(titleHeight), static_cast<double>(plotWidth),
                    static_cast<double>(plotHeight)};
  auto px = [&](double x) { return frame.left + (x - xAxis.from) / (xAxis.to - xAxis.from) * frame.width; };
  auto py = [&](double y) { return frame.top + (yAxis.to - y) / (yAxis.to - yAxis.from) * frame.height; };

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  // Title and details.
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, kTitleSize);
  cairo_move_to(cr, kSide, kTitleGap + kTitleSize);
  cairo_show_text(cr, title.c_str());
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kDetailSize);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  for (size_t i = 0; i < lines.size(); ++i) {
    cairo_move_to(cr, kSide, kTitleGap + kTitleSize + (i + 1) * (kDetailSize + 5));
    cairo_show_text(cr, lines[i].c_str());
  }

  // Grid: faint minor lines, then the labelled major ones, on pixel centres so they stay sharp.
  cairo_set_line_width(cr, 1.0);
  for (int pass = 0; pass < 2; ++pass) {
    const double xStep = pass == 0 ? xAxis.minor : xAxis.major, yStep = pass == 0 ? yAxis.minor : yAxis.major;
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
  cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
  cairo_rectangle(cr, frame.left + 0.5, frame.top + 0.5, frame.width - 1, frame.height - 1);
  cairo_stroke(cr);

  // Tick labels and axis labels.
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_set_font_size(cr, kTickSize);
  for (double x : multiples(xAxis.from, xAxis.to, xAxis.major)) {
    const std::string text = tickText(x);
    cairo_move_to(cr, px(x) - textWidth(cr, text) / 2, frame.top + frame.height + kTickSize + 6);
    cairo_show_text(cr, text.c_str());
  }
  for (double y : multiples(yAxis.from, yAxis.to, yAxis.major)) {
    const std::string text = tickText(y);
    cairo_move_to(cr, frame.left - 8 - textWidth(cr, text), py(y) + kTickSize * 0.35);
    cairo_show_text(cr, text.c_str());
  }
  cairo_set_font_size(cr, kLabelSize);
  cairo_move_to(cr, frame.left + (frame.width - textWidth(cr, xAxis.label)) / 2, height - 14);
  cairo_show_text(cr, xAxis.label.c_str());
  cairo_save(cr);
  cairo_move_to(cr, 20, frame.top + (frame.height + textWidth(cr, yAxis.label)) / 2);
  cairo_rotate(cr, -kPi / 2);
  cairo_show_text(cr, yAxis.label.c_str());
  cairo_restore(cr);

  // Markers, series and legend inside the chart area only.
  cairo_save(cr);
  cairo_rectangle(cr, frame.left, frame.top, frame.width, frame.height);
  cairo_clip(cr);
  for (const Marker& marker : markers) {
    const double x = std::round(px(marker.x)) + 0.5;
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    const double dash[] = {4.0, 3.0};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, x, frame.top);
    cairo_line_to(cr, x, frame.top + frame.height);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_font_size(cr, kDetailSize);
    cairo_move_to(cr, x + 5, frame.top + frame.height - 8);
    cairo_show_text(cr, marker.text.c_str());
  }
  for (const Series& s : series_) {
    cairo_set_source_rgb(cr, s.red, s.green, s.blue);
    cairo_set_line_width(cr, s.width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double dash[] = {6.0, 4.0};
    cairo_set_dash(cr, dash, s.dashed ? 2 : 0, 0);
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
  cairo_set_font_size(cr, kTickSize);
  double legendWidth = 0.0;
  int legendRows = 0;
  for (const Series& s : series_) {
    if (s.label.empty()) continue;
    legendWidth = std::fmax(legendWidth, textWidth(cr, s.label));
    ++legendRows;
  }
  if (legendRows > 0) {
    const double row = kTickSize + 8, x0 = frame.left + 12, y0 = frame.top + 12;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, x0, y0, legendWidth + 58, legendRows * row + 8);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    int r = 0;
    for (const Series& s : series_) {
      if (s.label.empty()) continue;
      const double y = y0 + 4 + r * row + row / 2;
      cairo_set_source_rgb(cr, s.red, s.green, s.blue);
      cairo_set_line_width(cr, s.width);
      const double dash[] = {6.0, 4.0};
      cairo_set_dash(cr, dash, s.dashed ? 2 : 0, 0);
      cairo_move_to(cr, x0 + 8, y);
      cairo_line_to(cr, x0 + 40, y);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
      cairo_move_to(cr, x0 + 48, y + kTickSize * 0.35);
      cairo_show_text(cr, s.label.c_str());
      ++r;
    }
  }
  cairo_restore(cr);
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
