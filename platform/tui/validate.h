#pragma once
// Validators of input lines: what may be typed, whether the whole text is acceptable, and
// (with voTransfer) the data record form of the value.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tui {

inline constexpr std::uint16_t voFill = 0x0001;
inline constexpr std::uint16_t voTransfer = 0x0002;
inline constexpr std::uint16_t voOnAppend = 0x0004;

inline constexpr std::uint16_t vsOk = 0;
inline constexpr std::uint16_t vsSyntax = 1;

enum class TVTransfer { vtDataSize, vtSetData, vtGetData };


class TValidator {
 public:
  virtual ~TValidator() = default;
  // Shows why text is not acceptable.
  virtual void Error() {}
  // May text be what the line holds while typing? (It may be amended.)
  virtual bool IsValidInput(std::string& text, bool suppressFill);
  virtual bool IsValid(const std::string& text);
  // With voTransfer: the data record form. Returns the size; 0 means "the line's own".
  // vtSetData fills text from rec, vtGetData writes rec from text.
  virtual std::size_t Transfer(std::string& text, void* rec, TVTransfer flag);
  // IsValid, and Error when it is not.
  bool Validate(const std::string& text);

  std::uint16_t status = vsOk;
  std::uint16_t options = 0;
};

// Every character must be in validChars.
class TFilterValidator : public TValidator {
 public:
  explicit TFilterValidator(std::string validChars);
  bool IsValidInput(std::string& text, bool suppressFill) override;
  bool IsValid(const std::string& text) override;

 protected:
  std::string validChars;
};

// A decimal number from min to max; digits and '+' ('-' too when min < 0) may be typed.
// Transfers a 32-bit signed number (little-endian) with voTransfer.
class TRangeValidator : public TFilterValidator {
 public:
  TRangeValidator(std::int32_t aMin, std::int32_t aMax);
  void Error() override;  // "Value not in the range %d to %d"
  bool IsValid(const std::string& text) override;
  std::size_t Transfer(std::string& text, void* rec, TVTransfer flag) override;

  std::int32_t min;
  std::int32_t max;
};

}  // namespace tui
