/*
 * Turns mouse positions into whole-character boundary positions and back, keeps the boundaries in
 * the order they were set, and cuts the sorted list into 1-based columns with their info text for
 * the mapping grid.
 */
#include "Fremddatei/freeimport/ColumnRuler.h"

#include <algorithm>
#include <cmath>

namespace fd::freeimport {

int ColumnRuler::positionAt(double xTwips, int scroll) {
  // Adding 0.5 before floor rounds to the nearest edge: x = 300 twips gives floor(2.5 + 0.5) = 3,
  // and with scroll 2 the position is 5.
  return static_cast<int>(std::floor(xTwips / kCellTwips + 0.5)) + scroll;
}

int ColumnRuler::positionAtPixels(double xPixels, double cellWidth, int scroll) {
  return positionAt(xPixels / cellWidth * kCellTwips, scroll);
}

// No rounding here: position 5 at scroll 2 with 8-pixel cells is drawn at 24 pixels.
double ColumnRuler::pixelsOf(int position, double cellWidth, int scroll) {
  return (position - scroll) * cellWidth;
}

int ColumnRuler::add(int position) {
  // Negative positions become 0; the new marker is always the last index.
  boundaries_.push_back(std::max(position, 0));
  return count() - 1;
}

void ColumnRuler::move(int marker, int position) {
  boundaries_.at(static_cast<std::size_t>(marker)) = std::max(position, 0);
}

void ColumnRuler::remove(int marker) {
  boundaries_.erase(boundaries_.begin() + marker);
}

std::vector<int> ColumnRuler::sorted() const {
  std::vector<int> list = boundaries_;
  std::sort(list.begin(), list.end());
  return list;
}

std::vector<FixedColumn> fixedColumns(const std::vector<int>& sortedBoundaries, int longestLine) {
  std::vector<int> starts{1};
  for (int boundary : sortedBoundaries)
    if (boundary > 0 && boundary + 1 != starts.back()) starts.push_back(boundary + 1);

  std::vector<FixedColumn> columns;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // The last column ends at the longest line, but is at least one character long when that line
    // ends before the column starts.
    const int next = i + 1 < starts.size() ? starts[i + 1] : std::max(longestLine + 1, starts[i] + 1);
    columns.push_back(FixedColumn{starts[i], next - starts[i]});
  }
  return columns;
}

std::string columnInfo(const FixedColumn& column) {
  return std::to_string(column.start) + " - " + std::to_string(column.end()) + "; Länge " +
         std::to_string(column.length);
}

}  // namespace fd::freeimport
