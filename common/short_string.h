/*
 * Keeps the text inline as a length byte and a fixed array, so copying a value needs no heap
 * memory. Construction and insert end in Assign, which cuts the whole text; the appends instead
 * clip what they add to the room left, and operator+ appends to a copy of its left side. Bytes
 * beyond the length are leftovers that no comparison or search looks at.
 */
#pragma once
// A text of at most 255 bytes (code page 437) that keeps the limit by construction:
// every operation that would lengthen it past 255 bytes cuts the result at 255.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

class ShortString {
 public:
  static constexpr std::size_t kMaxLength = 255;

  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }  // NOLINT: implicit on purpose
  ShortString(const char* text) : ShortString(std::string_view(text)) {}  // NOLINT
  // count is capped before the temporary string is built, so a huge count costs no more than 255
  // bytes.
  ShortString(std::size_t count, char ch) { Assign(std::string(std::min(count, kMaxLength), ch)); }

  std::size_t size() const { return length_; }
  std::size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  // No NUL is kept after the text, so pass size() along with this pointer.
  const char* data() const { return data_.data(); }
  // The view points into this object: it must not outlive it, and later changes to the text show
  // through it.
  std::string_view view() const { return {data_.data(), length_}; }
  operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose
  std::string str() const { return std::string(view()); }

  char operator[](std::size_t i) const { return data_[i]; }
  // Unchecked, and writing here never changes the length; i must be below size().
  char& operator[](std::size_t i) { return data_[i]; }
  char front() const { return data_[0]; }
  // Needs a non-empty text: with length 0 the index would wrap far outside the array.
  char back() const { return data_[length_ - 1]; }

  void clear() { length_ = 0; }

  ShortString& operator+=(std::string_view text) {
    // With 250 bytes held and 10 to add, n is min(10, 5) = 5. Appending a text to itself works
    // too, as the copy starts behind the bytes it reads.
    std::size_t n = std::min(text.size(), kMaxLength - length_);
    std::copy_n(text.data(), n, data_.data() + length_);
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }
  ShortString& operator+=(char ch) {
    if (length_ < kMaxLength) data_[length_++] = ch;
    return *this;
  }
  ShortString& operator+=(const ShortString& other) { return *this += other.view(); }
  ShortString& operator+=(const char* text) { return *this += std::string_view(text); }

  // Removes up to count bytes at pos (0-based); a pos past the end removes nothing.
  void erase(std::size_t pos, std::size_t count = kMaxLength) {
    if (pos >= length_) return;
    // Clipping count first keeps pos + count from overflowing. Erasing 2 at 1 from "ABCDE" then
    // moves "DE" down to give "ADE".
    count = std::min(count, length_ - pos);
    std::copy(data_.begin() + static_cast<std::ptrdiff_t>(pos + count), data_.begin() + length_,
              data_.begin() + static_cast<std::ptrdiff_t>(pos));
    length_ = static_cast<std::uint8_t>(length_ - count);
  }

  // Inserts text at pos (0-based, clamped to the end); bytes pushed past 255 are lost.
  void insert(std::size_t pos, std::string_view text) {
    pos = std::min<std::size_t>(pos, length_);
    // Joining in a separate string lets text be a view of this same object, and makes the old tail
    // the first to be cut.
    std::string joined(view().substr(0, pos));
    joined += text;
    joined += view().substr(pos);
    Assign(joined);
  }

  ShortString substr(std::size_t pos, std::size_t count = kMaxLength) const {
    if (pos >= length_) return {};
    return ShortString(view().substr(pos, count));
  }

  // A miss gives std::string_view::npos, not kMaxLength or size().
  std::size_t find(std::string_view pattern, std::size_t from = 0) const {
    return view().find(pattern, from);
  }
  std::size_t find(char ch, std::size_t from = 0) const { return view().find(ch, from); }

  // One overload for each kind of operand, since the implicit conversions to and from string_view
  // could otherwise leave a comparison ambiguous.
  friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortString& a, const char* b) { return a.view() == std::string_view(b); }

  friend ShortString operator+(ShortString a, std::string_view b) { return a += b; }
  friend ShortString operator+(ShortString a, const ShortString& b) { return a += b.view(); }
  friend ShortString operator+(ShortString a, const char* b) { return a += std::string_view(b); }
  friend ShortString operator+(ShortString a, char b) { return a += b; }
  friend ShortString operator+(std::string_view a, const ShortString& b) { return ShortString(a) += b.view(); }
  friend ShortString operator+(const char* a, const ShortString& b) { return ShortString(a) += b.view(); }

 private:
  void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), kMaxLength));
    std::copy_n(text.data(), length_, data_.data());
  }

  std::uint8_t length_ = 0;
  std::array<char, kMaxLength> data_{};
};

}  // namespace common
