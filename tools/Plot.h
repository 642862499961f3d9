// A line chart drawn with cairo and written as a PNG: a title with wrapped detail lines, one or
// more panels side by side that share the y axis (each with its own x axis and heading), a dB
// grid with labelled major lines, series of points joined by lines (points that are not finite
// break the line), vertical markers and shaded spans with their texts, and a legend under the
// chart naming every labelled series. Units are the caller's; the chart only maps them.
#pragma once

#include <string>
#include <vector>

class OutputFile;

class Plot {
public:
  struct Axis {
    double from = 0.0, to = 1.0;
    double major = 0.1;  // labelled grid lines, multiples of this
    double minor = 0.0;  // faint grid lines between them; 0 for none
    std::string label;
  };
  struct Colour {
    double red = 0.0, green = 0.0, blue = 0.0;
  };
  struct Series {
    std::vector<double> x, y;
    Colour colour;
    double width = 2.0;
    bool dashed = false;
    bool dots = false;  // a dot at every point
    std::string label;  // empty: not in the legend
  };

  /// The n-th of a set of curves drawn together: colours apart from each other and from the grey
  /// of guides and markers.
  static Colour palette(size_t n);

  /// One panel of plotWidth x plotHeight pixels of chart area; the title, the labels and the
  /// margins add to it.
  Plot(int plotWidth, int plotHeight, Axis x, Axis y);

  /// Another panel to the right of the last, plotWidth pixels wide, on an x axis of its own and the
  /// same y axis, with heading written inside its top. Series, markers and spans added from here
  /// on go into it.
  void addPanel(int plotWidth, Axis x, const std::string& heading);
  /// The first panel's heading (none by default).
  void setHeading(const std::string& heading) { panels.front().heading = heading; }

  void setTitle(const std::string& title, const std::vector<std::string>& details);
  void add(const Series& series) { panels.back().series.push_back(series); }
  /// A thin dashed vertical line at x, with text written up along it from the bottom.
  void addMarker(double x, const std::string& text, Colour colour = kGuide) {
    panels.back().markers.push_back({x, x, text, colour});
  }
  /// A shaded band from x = from to x = to, with text written up along its middle.
  void addSpan(double from, double to, const std::string& text, Colour colour = kGuide) {
    panels.back().markers.push_back({from, to, text, colour});
  }

  /// Draws the chart and writes it to output (opened here); the caller commits it.
  bool writePng(OutputFile& output, std::string& error) const;

  static constexpr Colour kGuide{0.45, 0.45, 0.45};

private:
  struct Marker {
    double from, to;  // equal for a line
    std::string text;
    Colour colour;
  };
  struct Panel {
    int width;
    Axis x;
    std::string heading;
    std::vector<Series> series;
    std::vector<Marker> markers;
  };

  int plotHeight;
  Axis yAxis;
  std::string title;
  std::vector<std::string> details;
  std::vector<Panel> panels;
};
