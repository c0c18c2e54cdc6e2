/*
 * Builds the profile assistant's previews from the same readers and tokenizers the importers use.
 * readSampleLines decodes the first lines through DataFile. splitSeparated and splitFixed cut them
 * with a tokenizer built from a minimal Profile, so separator and qualifier choices mean what they
 * will mean in the written profile. A separated line with fewer fields than asked is cut again
 * with its own field count instead of being dropped, so rows may be shorter than the column count.
 * columnValues skips such rows, and characterCount and longestLine measure UTF-8 text in
 * characters rather than bytes.
 */
#include "Fremddatei/freeimport/AssistantSamples.h"

#include <algorithm>

#include "Fremddatei/freeimport/DataFile.h"
#include "Fremddatei/freeimport/LineTokenizer.h"
#include "Fremddatei/freeimport/Profile.h"

namespace fd::freeimport {

namespace {

// A separated layout with the step-2 choices, so that separator and qualifier mean what
// they mean when the importer reads the written profile.
Profile separatedLayout(int columns, const std::string& separatorChoice, const std::string& qualifierChoice) {
  Profile layout;
  layout.layout = std::string(kVariabel);
  layout.spalten = columns;
  layout.trennzeichen = separatorChoice;
  layout.texterkennung = qualifierChoice;
  return layout;
}

std::vector<std::string> fieldsOf(LineTokenizer& tokenizer, int columns) {
  std::vector<std::string> fields;
  // Separated columns are numbered from 1 and given length 0; an empty name suffices for reading a
  // value.
  for (int column = 1; column <= columns; ++column) fields.push_back(tokenizer.value(ColumnEntry{"", column, 0, {}}));
  return fields;
}

}  // namespace

std::vector<std::string> readSampleLines(const std::filesystem::path& file, std::size_t maxLines) {
  DataFile data(file);
  std::vector<std::string> lines;
  std::string raw, text;
  while (lines.size() < maxLines && data.next(raw, text)) lines.push_back(text);
  return lines;
}

int countSeparators(std::string_view line, std::string_view separatorChoice, std::string_view qualifierChoice) {
  const Profile layout = separatedLayout(1, std::string(separatorChoice), std::string(qualifierChoice));
  // An empty separator yields 0 without building a tokenizer.
  if (layout.separator().empty()) return 0;
  const SeparatedTokenizer tokenizer(1, layout.separator(), layout.qualifier());
  // Fields minus one: a line the tokenizer cuts into three fields gives 2, and separators inside
  // qualified fields do not add fields.
  return static_cast<int>(tokenizer.fieldCount(line)) - 1;
}

SampleTable splitSeparated(const std::vector<std::string>& lines, int columns, const std::string& separatorChoice,
                           const std::string& qualifierChoice) {
  const Profile layout = separatedLayout(columns, separatorChoice, qualifierChoice);
  auto tokenizer = makeTokenizer(layout);
  SampleTable table;
  for (const std::string& line : lines) {
    try {
      tokenizer->setLine(line);
      table.push_back(fieldsOf(*tokenizer, columns));
    } catch (const LineError&) {
      // Example: with 5 columns, a line holding 2 separators throws, is cut again with 3 columns,
      // and its row gets 3 fields.
      const int own = countSeparators(line, separatorChoice, qualifierChoice) + 1;
      auto shortLine = makeTokenizer(separatedLayout(own, separatorChoice, qualifierChoice));
      shortLine->setLine(line);
      table.push_back(fieldsOf(*shortLine, own));
    }
  }
  return table;
}

SampleTable splitFixed(const std::vector<std::string>& lines, const std::vector<FixedColumn>& columns) {
  FixedWidthTokenizer tokenizer;
  SampleTable table;
  for (const std::string& line : lines) {
    tokenizer.setLine(line);
    std::vector<std::string> row;
    // Each fixed column reads its own start and length, so overlapping or out-of-order columns are
    // read as given.
    for (const FixedColumn& column : columns) row.push_back(tokenizer.value(ColumnEntry{"", column.start, column.length, {}}));
    table.push_back(std::move(row));
  }
  return table;
}

std::vector<std::string> columnValues(const SampleTable& table, std::size_t column) {
  std::vector<std::string> values;
  for (const auto& row : table)
    if (column < row.size()) values.push_back(row[column]);
  return values;
}

std::size_t characterCount(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

int longestLine(const std::vector<std::string>& lines) {
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, characterCount(line));
  return static_cast<int>(longest);
}

}  // namespace fd::freeimport
