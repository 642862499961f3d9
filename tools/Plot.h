// A line chart drawn with cairo and written as a PNG: a title with wrapped detail lines, a dB grid
// with labelled major lines, series of points joined by lines (points that are not finite break
// the line), optional vertical markers and a legend. Units are the caller's; the chart only maps
// them.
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
  struct Series {
    std::vector<double> x, y;
    double red = 0.0, green = 0.0, blue = 0.0;
    double width = 2.0;
    bool dashed = false;
    bool dots = false;  // a dot at every point
    std::string label;  // empty: not in the legend
  };

  /// plotWidth x plotHeight pixels of chart area; the title, the labels and the margins add to it.
  Plot(int plotWidth, int plotHeight, Axis x, Axis y);

  void setTitle(const std::string& title, const std::vector<std::string>& details);
  void add(const Series& series) { series_.push_back(series); }
  /// A thin vertical line at x, with a short text beside its top.
  void addMarker(double x, const std::string& text) { markers.push_back({x, text}); }

  /// Draws the chart and writes it to output (opened here); the caller commits it.
  bool writePng(OutputFile& output, std::string& error) const;

private:
  struct Marker {
    double x;
    std::string text;
  };

  int plotWidth, plotHeight;
  Axis xAxis, yAxis;
  std::string title;
  std::vector<std::string> details;
  std::vector<Series> series_;
  std::vector<Marker> markers;
};
