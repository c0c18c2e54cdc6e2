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

void SeparatedTokenizer::setLine(std::string_view line) {
  std::string_view rest = line;
  for (std::size_t k = 0; k + 1 < columns_; ++k) {
    const auto pos = rest.find(separator_);
    if (pos == std::string_view::npos)
      throw LineError(5, "Die Zeile hat nur " + std::to_string(k + 1) + " von " + std::to_string(columns_) +
                             " Spalten.");
    fields_[k] = store::Trimmed(rest.substr(0, pos));
    rest.remove_prefix(pos + separator_.size());
  }
  fields_[columns_ - 1] = store::Trimmed(rest);

  if (qualifier_.empty()) return;
  for (auto& field : fields_) {
    if (field.starts_with(qualifier_)) field.erase(0, qualifier_.size());
    if (field.ends_with(qualifier_)) field.erase(field.size() - qualifier_.size());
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
