#pragma once
// The sample of the data file that the profile assistant shows in its previews, and that
// sample cut into columns exactly as the importers will cut the file's records.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/freeimport/ColumnRuler.h"
#include "Fremddatei/freeimport/Profile.h"

namespace fd::freeimport {

// The step-1 preview holds at most this many lines.
inline constexpr std::size_t kSampleLines = 26;

// The first lines of a data file as UTF-8 text (the file's encoding decided as the
// importers decide it). Throws DataFileError naming the file when it cannot be read.
std::vector<std::string> readSampleLines(const std::filesystem::path& file, std::size_t maxLines = kSampleLines);

// How often the separator of the step-2 list ("Tabstop" = the tab character) separates
// fields of a line; separators inside fields qualified with the qualifier of the step-2
// list ("(kein)" = none) do not count.
int countSeparators(std::string_view line, std::string_view separatorChoice,
                    std::string_view qualifierChoice = kKeinQualifier);

// One row of cut values per sample line.
using SampleTable = std::vector<std::vector<std::string>>;

// Splits each line into `columns` fields with the separator and qualifier of the step-2
// lists ("Tabstop", "(kein)" as shown there), as the separated importer splits a record.
// The importer refuses a line with too few separators; the preview shows the fields that
// line has.
SampleTable splitSeparated(const std::vector<std::string>& lines, int columns, const std::string& separatorChoice,
                           const std::string& qualifierChoice);

// Cuts each line into the fixed-width columns, as the fixed-width importer reads an entry.
SampleTable splitFixed(const std::vector<std::string>& lines, const std::vector<FixedColumn>& columns);

// The values of one column (0-based) over the rows that have it.
std::vector<std::string> columnValues(const SampleTable& table, std::size_t column);

// Length in characters of the longest line.
int longestLine(const std::vector<std::string>& lines);
// Length of UTF-8 text in characters.
std::size_t characterCount(std::string_view utf8);

}  // namespace fd::freeimport
