/*
 * Builds key words from a table of US-layout keys plus fixed codes for the keys outside it. Typed
 * text and Alt+letter both rely on scan_code_of(), which gives the two characters of a key the
 * same code. Zero stands for a key or scan code that does not exist.
 */
#include "platform/keys.h"

#include <cctype>

namespace keys {

namespace {

// Scan codes of the main block, US layout, indexed by the unshifted and the
// shifted character of each key.
struct KeyRow {
  uint8_t scan;
  char plain;
  char shifted;
};
constexpr KeyRow kRows[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'},  {0x05, '4', '$'},
    {0x06, '5', '%'}, {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'},
    {0x0A, '9', '('}, {0x0B, '0', ')'}, {0x0C, '-', '_'},  {0x0D, '=', '+'},
    {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},  {0x13, 'r', 'R'},
    {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'},  {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'},  {0x1B, ']', '}'},
    {0x1E, 'a', 'A'}, {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'},
    {0x22, 'g', 'G'}, {0x23, 'h', 'H'}, {0x24, 'j', 'J'},  {0x25, 'k', 'K'},
    {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'},
    {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'},  {0x32, 'm', 'M'},
    {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

}  // namespace

int function_key(int n) {
  // F1 gives 0x3B00 and F10 gives 0x4400; F11 and F12 do not continue that run.
  if (n >= 1 && n <= 10) return (0x3B + n - 1) * 256;
  if (n == 11) return 0x8500;
  if (n == 12) return 0x8600;
  return 0;
}

uint8_t scan_code_of(uint8_t ch) {
  switch (ch) {
    case 0x1B: return 0x01;
    case 0x08: return 0x0E;
    case 0x7F: return 0x0E;
    case 0x09: return 0x0F;
    case 0x0D: return 0x1C;
    case 0x0A: return 0x1C;  // Ctrl+Enter
    default: break;
  }
  // Ctrl+C, character 3, takes the code of 'c', 0x2E. The switch has to come first: 8, 9, 10 and
  // 13 are in this range too and would become h, i, j and m.
  if (ch >= 1 && ch <= 26) return scan_code_of(static_cast<uint8_t>('a' + ch - 1));
  for (const auto& r : kRows)
    if (r.plain == static_cast<char>(ch) || r.shifted == static_cast<char>(ch)) return r.scan;
  return 0;
}

int alt_key_word(uint8_t ch) {
  // '1' gives 0x7800 and '9' gives 0x8000, so '0' comes after '9'.
  if (ch >= '1' && ch <= '9') return (0x78 + ch - '1') * 256;
  if (ch == '0') return 0x8100;
  // Case is dropped: 'a' and 'A' both give 0x1E00.
  if (std::isalpha(ch)) return scan_code_of(static_cast<uint8_t>(std::tolower(ch))) * 256;
  return 0;
}

std::vector<int> typed(std::string_view text) {
  std::vector<int> out;
  out.reserve(text.size());
  for (unsigned char c : text) out.push_back(key_word_of(c));
  return out;
}

}  // namespace keys
