#pragma once
// The column boundaries of a fixed-width data file, as the user sets them on the profile
// assistant's ruler. A boundary at p lies between character p and character p + 1: the
// column to its right starts at character p + 1. Positions are whole characters; the
// window only turns mouse coordinates into positions and draws what this class holds.
#include <string>
#include <vector>

namespace fd::freeimport {

class ColumnRuler {
 public:
  // The width of one character cell of the fixed-pitch sample font in twips; mouse
  // positions are measured in these cells.
  static constexpr int kCellTwips = 120;

  // The character edge nearest to a mouse position x (twips from the ruler's left edge)
  // when the ruler is scrolled `scroll` characters to the right: int(x / 120 + 0.5) + scroll.
  static int positionAt(double xTwips, int scroll);
  // The same for a position in pixels on a screen whose character cell is cellWidth pixels.
  static int positionAtPixels(double xPixels, double cellWidth, int scroll);
  // Where the edge at `position` is drawn, in pixels from the ruler's left edge.
  static double pixelsOf(int position, double cellWidth, int scroll);

  // A click adds a boundary (duplicates allowed); returns its marker index.
  int add(int position);
  // Dragging a marker moves its boundary; negative positions stop at the left edge.
  void move(int marker, int position);
  // A double click on a marker removes its boundary; later markers move down one index.
  void remove(int marker);
  void clear() { boundaries_.clear(); }

  int count() const { return static_cast<int>(boundaries_.size()); }
  int at(int marker) const { return boundaries_.at(static_cast<std::size_t>(marker)); }
  // The boundaries in marker order (the order the user set them).
  const std::vector<int>& boundaries() const { return boundaries_; }
  // The boundary list handed on to the mapping step: ascending, duplicates kept.
  std::vector<int> sorted() const;

 private:
  std::vector<int> boundaries_;
};

// One column of a fixed-width file: 1-based start character and width.
struct FixedColumn {
  int start = 1;
  int length = 0;
  int end() const { return start + length - 1; }
};

// The columns cut by the sorted boundary list. The first column starts at character 1,
// every boundary b > 0 starts a column at b + 1, and a column reaches to the next one.
// Boundaries at the same position would give a column of no characters, which could carry
// no data: they count once. The last column reaches to the end of the longest sample line
// (at least one character).
std::vector<FixedColumn> fixedColumns(const std::vector<int>& sortedBoundaries, int longestLine);

// The mapping grid's "Info" text: "start - end; Länge length".
std::string columnInfo(const FixedColumn& column);

}  // namespace fd::freeimport
