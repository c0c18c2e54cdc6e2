#include "Fremddatei/freeimport/ColumnRuler.h"

#include <gtest/gtest.h>

namespace fd::freeimport {
namespace {

TEST(ColumnRuler, MousePositionRoundsToTheNearestCharacterEdgePlusScroll) {
  struct Case {
    double twips;
    int scroll;
    int position;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{59, 0, 0}, Case{60, 0, 1}, Case{120, 0, 1}, Case{179, 0, 1},
                        Case{180, 0, 2}, Case{1200, 0, 10}, Case{60, 25, 26}, Case{0, 3, 3}})
    EXPECT_EQ(ColumnRuler::positionAt(c.twips, c.scroll), c.position) << c.twips << " twips, scroll " << c.scroll;

  // A screen cell of 8 pixels is one 120-twip cell: pixel 12 is 180 twips.
  EXPECT_EQ(ColumnRuler::positionAtPixels(12, 8, 0), 2);
  EXPECT_EQ(ColumnRuler::positionAtPixels(11, 8, 5), 6);
  EXPECT_DOUBLE_EQ(ColumnRuler::pixelsOf(6, 8, 5), 8);
}

TEST(ColumnRuler, ClickAddsDragMovesDoubleClickRemoves) {
  ColumnRuler ruler;
  EXPECT_EQ(ruler.add(10), 0);
  EXPECT_EQ(ruler.add(4), 1);
  EXPECT_EQ(ruler.add(4), 2);  // the same position twice gives two equal boundaries
  EXPECT_EQ(ruler.sorted(), (std::vector<int>{4, 4, 10}));

  ruler.move(0, 20);
  ruler.move(1, -3);  // dragged past the left edge
  EXPECT_EQ(ruler.boundaries(), (std::vector<int>{20, 0, 4}));

  ruler.remove(0);
  EXPECT_EQ(ruler.boundaries(), (std::vector<int>{0, 4}));
  EXPECT_EQ(ruler.at(1), 4);
  EXPECT_EQ(ruler.count(), 2);
}

TEST(ColumnRuler, ColumnsStartBehindEachBoundaryAndTheLastCoversTheLongestLine) {
  auto columns = fixedColumns({5, 12}, 30);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columnInfo(columns[0]), "1 - 5; Länge 5");
  EXPECT_EQ(columnInfo(columns[1]), "6 - 12; Länge 7");
  EXPECT_EQ(columnInfo(columns[2]), "13 - 30; Länge 18");

  // No boundary: one column over the whole line.
  columns = fixedColumns({}, 40);
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].length, 40);

  // A boundary at the left edge and equal boundaries cut no empty column.
  columns = fixedColumns({0, 5, 5}, 8);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[1].start, 6);
  EXPECT_EQ(columns[1].length, 3);

  // A boundary behind every sample line still leaves a last column of one character.
  columns = fixedColumns({50}, 8);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].length, 50);
  EXPECT_EQ(columns[1].start, 51);
  EXPECT_EQ(columns[1].length, 1);
}

}  // namespace
}  // namespace fd::freeimport
