/*
 * Judges input text by a character set or a number range, and converts a number to and from four
 * record bytes. Validate goes through the virtual IsValid and Error, so a derived class changes
 * its outcome by overriding them. The range validator inherits the typing check, which looks at
 * characters only, so an unfinished "+" may be typed though IsValid refuses it.
 */
#include "platform/tui/validate.h"

#include <cstring>
#include <optional>

#include "platform/tui/message_box.h"

namespace tui {

bool TValidator::IsValidInput(std::string&, bool) { return true; }
bool TValidator::IsValid(const std::string&) { return true; }
std::size_t TValidator::Transfer(std::string&, void*, TVTransfer) { return 0; }

bool TValidator::Validate(const std::string& text) {
  if (IsValid(text)) return true;
  Error();
  return false;
}

TFilterValidator::TFilterValidator(std::string chars) : validChars(std::move(chars)) {}

bool TFilterValidator::IsValidInput(std::string& text, bool) {
  return text.find_first_not_of(validChars) == std::string::npos;
}

bool TFilterValidator::IsValid(const std::string& text) {
  // Empty text passes, having no character outside the set.
  return text.find_first_not_of(validChars) == std::string::npos;
}

namespace {

// An optional sign and at least one digit, nothing else, within 32 bits.
std::optional<std::int32_t> ParseNumber(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
    // Tested at each digit, so v cannot overflow however long the text is. 2147483648 itself gets
    // through because a minus sign makes it fit; without one the check after the loop refuses it.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

}  // namespace

TRangeValidator::TRangeValidator(std::int32_t aMin, std::int32_t aMax)
    : TFilterValidator(aMin < 0 ? "+-0123456789" : "+0123456789"), min(aMin), max(aMax) {}

void TRangeValidator::Error() {
  MessageBoxFormat(mfError | mfOKButton, "Value not in the range %d to %d", static_cast<int>(min),
                   static_cast<int>(max));
}

bool TRangeValidator::IsValid(const std::string& text) {
  // Not covered by the range test: with min 0, "-0" would parse as 0, but '-' is outside the set.
  if (!TFilterValidator::IsValid(text)) return false;
  auto v = ParseNumber(text);
  return v.has_value() && *v >= min && *v <= max;
}

std::size_t TRangeValidator::Transfer(std::string& text, void* rec, TVTransfer flag) {
  if ((options & voTransfer) == 0) return 0;
  auto* p = static_cast<std::uint8_t*>(rec);
  switch (flag) {
    case TVTransfer::vtGetData: {
      auto v = ParseNumber(text);
      // Text that is not a number is stored as 0.
      auto u = static_cast<std::uint32_t>(v.value_or(0));
      // Shifting fixes the byte order on every machine: 258 is written as 2, 1, 0, 0.
      for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
      break;
    }
    case TVTransfer::vtSetData: {
      std::uint32_t u = 0;
      for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
      text = std::to_string(static_cast<std::int32_t>(u));
      break;
    }
    // Only the size is wanted, so rec is not touched.
    case TVTransfer::vtDataSize:
      break;
  }
  return 4;
}

}  // namespace tui
