/*
 * Maps the Field positions onto byte offsets in a record string and reads or writes single fields
 * there. Numeric fields are parsed strictly and written zero-padded; text fields are cut to their
 * width and padded with blanks.
 */
#include "Fremddatei/dtaus/DtausLayout.h"

#include <charconv>

namespace fd::dtaus {

namespace {
std::size_t offsetOf(const Field& field) {
  // Blocks and positions count from 1: CSatz::VWZ1 at block 2, position 28, lies at 128 + 27 =
  // 155.
  return static_cast<std::size_t>(field.block - 1) * kBlockSize + static_cast<std::size_t>(field.pos - 1);
}
}  // namespace

std::string_view fieldText(std::string_view record, const Field& field) {
  return record.substr(offsetOf(field), static_cast<std::size_t>(field.width));
}

std::optional<std::uint64_t> fieldNumber(std::string_view record, const Field& field) {
  std::string_view text = fieldText(record, field);
  auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  // Blanks inside the digits are not trimmed, so "12 34" leaves text after the digits and is
  // refused.
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A sign, or a value too large for uint64, also ends here as nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void putText(std::string& record, const Field& field, std::string_view text) {
  std::string padded(text.substr(0, static_cast<std::size_t>(field.width)));
  padded.resize(static_cast<std::size_t>(field.width), ' ');
  record.replace(offsetOf(field), padded.size(), padded);
}

void putNumber(std::string& record, const Field& field, std::uint64_t value) {
  std::string digits = std::to_string(value);
  if (digits.size() > static_cast<std::size_t>(field.width))
    throw std::out_of_range("Der Wert " + digits + " passt nicht in das DTAUS-Feld \"" + std::string(field.name) +
                            "\" (" + std::to_string(field.width) + " Stellen).");
  // The value is padded with zeros on the left: 7 in a four-digit field becomes 0007.
  digits.insert(0, static_cast<std::size_t>(field.width) - digits.size(), '0');
  record.replace(offsetOf(field), digits.size(), digits);
}

std::string blankRecord(int blocks) { return std::string(static_cast<std::size_t>(blocks) * kBlockSize, ' '); }

}  // namespace fd::dtaus
