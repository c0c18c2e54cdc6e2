#include "Fremddatei/freeimport/LineTokenizer.h"

#include "Fremddatei/freeimport/TextDecoding.h"
#include "Fremddatei/store/TextOps.h"

namespace fd::freeimport {

SeparatedTokenizer::SeparatedTokenizer(int columns, std::string separator, std::string qualifier)
    : columns_(columns < 1 ? 1 : static_cast<std::size_t>(columns)),
      separator_(std::move(separator)),
      qualifier_(std::move(qualifier)) {
  fields_.resize(columns_);
}

namespace {

bool isBlank(char c) { return c == ' '; }

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return pos;
}

}  // namespace

// A qualified field as spreadsheets write it: after blanks, the qualifier opens the field;
// inside, a doubled qualifier stands for one and separators are text; the closing
// qualifier is followed by blanks and then the separator or the end of the line.
SeparatedTokenizer::Qualified SeparatedTokenizer::readQualified(std::string_view rest) const {
  Qualified q;
  std::size_t pos = skipBlanks(rest, 0);
  if (qualifier_.empty() || rest.substr(pos, qualifier_.size()) != qualifier_) return q;
  for (pos += qualifier_.size(); pos < rest.size();) {
    if (rest.substr(pos, qualifier_.size()) != qualifier_) {
      q.value += rest[pos++];
      continue;
    }
    pos += qualifier_.size();
    if (rest.substr(pos, qualifier_.size()) == qualifier_) {  // a doubled qualifier
      q.value += qualifier_;
      pos += qualifier_.size();
      continue;
    }
    q.closed = true;
    const std::size_t after = skipBlanks(rest, pos);
    q.atEnd = after == rest.size();
    if (!q.atEnd && rest.substr(after, separator_.size()) == separator_) q.next = after + separator_.size();
    return q;
  }
  return q;  // the qualifier never closes on this line
}

// The host's reading, kept for fields that are not well-formed qualified fields: the text up
// to the next separator (or the rest for the last field), trimmed, then one qualifier
// dropped from its start and one from its end.
std::string SeparatedTokenizer::plainField(std::string_view text) const {
  std::string field = store::Trimmed(text);
  if (qualifier_.empty()) return field;
  if (field.starts_with(qualifier_)) field.erase(0, qualifier_.size());
  if (field.ends_with(qualifier_)) field.erase(field.size() - qualifier_.size());
  return field;
}

void SeparatedTokenizer::setLine(std::string_view line) {
  std::string_view rest = line;
  for (std::size_t k = 0; k + 1 < columns_; ++k) {
    const Qualified q = readQualified(rest);
    if (q.closed && q.next != std::string_view::npos) {
      fields_[k] = q.value;
      rest.remove_prefix(q.next);
      continue;
    }
    const auto pos = rest.find(separator_);
    if (pos == std::string_view::npos)
      throw LineError(5, "Die Zeile hat nur " + std::to_string(k + 1) + " von " + std::to_string(columns_) +
                             " Spalten.");
    fields_[k] = plainField(rest.substr(0, pos));
    rest.remove_prefix(pos + separator_.size());
  }
  const Qualified last = readQualified(rest);
  fields_[columns_ - 1] = last.closed && last.atEnd ? last.value : plainField(rest);
}

// The number of fields of a line as setLine reads them, without a column count.
std::size_t SeparatedTokenizer::fieldCount(std::string_view line) const {
  std::size_t fields = 1;
  for (std::string_view rest = line;; ++fields) {
    const Qualified q = readQualified(rest);
    if (q.closed && q.atEnd) return fields;
    if (q.closed && q.next != std::string_view::npos) {
      rest.remove_prefix(q.next);
      continue;
    }
    const auto pos = rest.find(separator_);
    if (pos == std::string_view::npos) return fields;
    rest.remove_prefix(pos + separator_.size());
  }
}

std::string SeparatedTokenizer::value(const ColumnEntry& entry) const {
  const auto index = static_cast<std::size_t>(entry.position);
  if (index < 1 || index > columns_)
    throw LineError(9, "Spalte " + std::to_string(entry.position) + " gibt es in der Zeile nicht.");
  return store::Trimmed(fields_[index - 1]);
}

std::string FixedWidthTokenizer::value(const ColumnEntry& entry) const {
  if (entry.position < 1 || entry.length < 0) return {};
  return store::Trimmed(characterRange(line_, static_cast<std::size_t>(entry.position),
                                       static_cast<std::size_t>(entry.length)));
}

std::unique_ptr<LineTokenizer> makeTokenizer(const Profile& profile) {
  if (profile.isFixedWidth()) return std::make_unique<FixedWidthTokenizer>();
  return std::make_unique<SeparatedTokenizer>(profile.spalten.value_or(1), profile.separator(), profile.qualifier());
}

}  // namespace fd::freeimport
