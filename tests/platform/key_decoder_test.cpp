// What real terminals send, and the key words the menus must get from it.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

using platform::KeyDecoder;

// A pause longer than any ESC delay, written into a byte string.
constexpr char kPause = '\xFF';

// Bytes as a terminal would deliver them; kPause marks a moment when no
// further byte comes in time.  (0xFF is never a byte of UTF-8.)  Records the
// waits it was asked for.
class ScriptSource : public platform::ByteSource {
 public:
  // Bytes come as a std::string, so a script may hold a NUL if it is built with an explicit
  // length, as the ctrl_space row does.
  explicit ScriptSource(std::string bytes) : bytes_(std::move(bytes)) {}
  // A byte that was read and put back still counts as unread. Without the second test, a loop on
  // done() could stop while the last key, put back after it cut a sequence short, was still
  // waiting.
  bool done() const { return pos_ >= bytes_.size() && !has_pushback(); }
  // The timeouts in call order, with those of reads that returned -1 among them. It is public
  // because the KeyDecoderWaits tests compare it.
  std::vector<int> waits;

 protected:
  int read_byte(int timeout_ms) override {
    waits.push_back(timeout_ms);
    // Both sides are char, so the match holds whether char is signed or not; against the int 0xFF
    // it would fail where char is signed.
    if (pos_ < bytes_.size() && bytes_[pos_] == kPause) {
      // The marker is used up before the timeout is looked at, so one pause fails one timed read
      // at most. With ESC, pause, a: the blocking read gives ESC, the timed read meets the marker
      // and returns -1, and the next read gives a.
      ++pos_;
      // A blocking read sits through the pause; a timed one gives up.
      if (timeout_ms >= 0) return -1;
    }
    // Checked again here because stepping over a pause may have reached the end. Even a blocking
    // read returns -1 then, so a test cannot hang on a finished script.
    if (pos_ >= bytes_.size()) return -1;
    // Through unsigned char, or a byte from 0x80 up would turn negative where char is signed: 0xC3
    // must arrive as 195, not -61, and must not look like the -1 of a timeout.
    return static_cast<unsigned char>(bytes_[pos_++]);
  }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

// Runs a whole script through one source and one decoder, so what either carries from one key to
// the next is kept. Each key is asked for with a blocking read, so a pause between keys costs
// nothing; it matters only inside a sequence or after an ESC.
std::vector<int> decode_all(const std::string& bytes, int esc_delay = platform::kDefaultEscDelayMs) {
  ScriptSource src(bytes);
  KeyDecoder dec(esc_delay);
  std::vector<int> words;
  while (!src.done()) {
    const int w = dec.read(src, -1);
    if (w == KeyDecoder::kNoKey) break;
    // A swallowed sequence leaves no word but the loop goes on, whereas kNoKey ends it. A decoder
    // that mixed up the two would lose the keys that follow.
    if (w != KeyDecoder::kSwallowed) words.push_back(w);
  }
  return words;
}

// The name becomes part of the gtest test name, so it must be unique and hold only letters, digits
// and underscores.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<int> words;
};

// gtest finds this by argument-dependent lookup; without it a failure would show the struct as raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Keeps the ESC in a literal of its own: a hex escape takes as many hex digits as follow, so
// "\x1ba" would be a single character too large for char, not ESC and a.
std::string esc(const std::string& rest) { return "\x1b" + rest; }

const int kF2 = keys::function_key(2), kF3 = keys::function_key(3), kF4 = keys::function_key(4),
          kF5 = keys::function_key(5), kF6 = keys::function_key(6), kF10 = keys::function_key(10),
          kF11 = keys::function_key(11), kF12 = keys::function_key(12);

// The high byte of a word is the scan code and the low byte the character: a is 0x1E61, A is
// 0x1E41, and Alt+a is 0x1E00 with no character. Letters from UTF-8 have a zero high byte. Where a
// sequence must vanish, the row adds a plain key after it: a leftover byte would add a word, and
// reading too far would lose the 0x1E61.
const Case kCases[] = {
    // Plain keys.
    {"letters_with_us_scan_codes", "aA", {0x1E61, 0x1E41}},
    {"digits_and_punctuation", "0 9;", {0x0B30, 0x3920, 0x0A39, 0x273B}},
    {"enter_cr", "\r", {keys::kEnter}},
    {"enter_lf", "\n", {keys::kEnter}},
    {"enter_cr_lf_is_one_enter", "\r\nx", {keys::kEnter, 0x2D78}},
    {"two_enters", "\r\r", {keys::kEnter, keys::kEnter}},
    {"backspace_del", "\x7f", {keys::kBackspace}},
    {"backspace_ctrl_h", "\x08", {keys::kBackspace}},
    {"tab", "\t", {keys::kTab}},
    {"ctrl_a", "\x01", {0x1E01}},
    {"ctrl_z", "\x1a", {0x2C1A}},
    {"ctrl_c_is_a_key", "\x03", {0x2E03}},
    {"ctrl_space_has_no_word", std::string("\0x", 2), {0x2D78}},
    // ESC alone and Alt.
    {"esc_alone", "\x1b", {keys::kEsc}},
    {"esc_then_pause_then_letter", esc(std::string(1, kPause) + "a"), {keys::kEsc, 0x1E61}},
    {"esc_esc", "\x1b\x1b", {keys::kEsc, keys::kEsc}},
    {"alt_a", esc("a"), {0x1E00}},
    {"alt_shift_b", esc("B"), {0x3000}},
    {"alt_1", esc("1"), {0x7800}},
    {"alt_o_alone", esc("O"), {0x1800}},
    {"alt_punctuation_has_no_word", esc("!") + "x", {0x2D78}},
    {"alt_enter_has_no_word", esc("\r") + "x", {0x2D78}},
    // Function keys.
    {"f1_xterm_ss3", esc("OP"), {keys::kF1}},
    {"f2_f4_ss3", esc("OQ") + esc("OR") + esc("OS"), {kF2, kF3, kF4}},
    {"f1_vt220", esc("[11~"), {keys::kF1}},
    {"f1_linux_console", esc("[[A"), {keys::kF1}},
    {"f5_linux_console", esc("[[E"), {kF5}},
    {"f5_f6_f10", esc("[15~") + esc("[17~") + esc("[21~"), {kF5, kF6, kF10}},
    {"f11_f12", esc("[23~") + esc("[24~"), {kF11, kF12}},
    {"shift_f1_is_f1", esc("[1;2P"), {keys::kF1}},
    {"old_xterm_modified_f1", esc("O2P"), {keys::kF1}},
    // Cursor keys.
    {"arrows_normal_mode", esc("[A") + esc("[B") + esc("[C") + esc("[D"),
     {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
    {"arrows_application_mode", esc("OA") + esc("OB") + esc("OC") + esc("OD"),
     {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
    {"ctrl_up_is_up", esc("[1;5A"), {keys::kUp}},
    {"rxvt_ctrl_down_is_down", esc("Ob"), {keys::kDown}},
    {"home_forms", esc("[H") + esc("[1~") + esc("[7~") + esc("OH"),
     {keys::kHome, keys::kHome, keys::kHome, keys::kHome}},
    {"end_forms", esc("[F") + esc("[4~") + esc("[8~") + esc("OF"),
     {keys::kEnd, keys::kEnd, keys::kEnd, keys::kEnd}},
    {"page_up_down", esc("[5~") + esc("[6~"), {keys::kPgUp, keys::kPgDn}},
    {"ins_del", esc("[2~") + esc("[3~"), {keys::kIns, keys::kDel}},
    {"ctrl_del_is_del", esc("[3;5~"), {keys::kDel}},
    {"shift_tab", esc("[Z"), {0x0F00}},
    {"linux_console_shift_tab", esc("\t") + "a", {0x0F00, 0x1E61}},
    // rxvt's modified keys end in '$', '^' or '@', its Shift+arrows in a..d;
    // none of them may take the next key with it.
    {"rxvt_shift_home_then_key", esc("[7$") + "a", {keys::kHome, 0x1E61}},
    {"rxvt_ctrl_del_ctrl_shift_pgdn", esc("[3^") + esc("[6@"), {keys::kDel, keys::kPgDn}},
    {"rxvt_shift_arrows", esc("[a") + esc("[b") + esc("[c") + esc("[d"),
     {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
    {"mode_report_is_no_key", esc("[?1036;2$y") + "a", {0x1E61}},
    // Keypad in application mode.
    {"keypad_digits",
     esc("Op") + esc("Oq") + esc("Or") + esc("Os") + esc("Ot") + esc("Ou") + esc("Ov") + esc("Ow") +
         esc("Ox") + esc("Oy"),
     {0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34, 0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939}},
    {"keypad_enter", esc("OM"), {keys::kEnter}},
    {"keypad_operators", esc("Oj") + esc("Ok") + esc("Om") + esc("On") + esc("Oo"),
     {0x372A, 0x4E2B, 0x4A2D, 0x532E, 0x352F}},
    // UTF-8 becomes CP850.
    {"utf8_c_cedilla", "\xc3\xa7", {0x0087}},
    {"utf8_a_tilde", "\xc3\xa3", {0x00C6}},
    {"utf8_capital_e_acute", "\xc3\x89", {0x0090}},
    {"utf8_box_drawing", "\xe2\x94\x80", {0x00C4}},
    {"utf8_euro_is_dropped", "\xe2\x82\xac" "a", {0x1E61}},
    {"utf8_emoji_is_dropped", "\xf0\x9f\x98\x80" "a", {0x1E61}},
    {"utf8_stray_continuation_dropped", "\x80" "a", {0x1E61}},
    {"utf8_cut_short_keeps_next_key", "\xc3" "a", {0x1E61}},
    {"utf8_overlong_dropped", "\xe0\x80\xaf" "a", {0x1E61}},
    {"alt_with_utf8_dropped_whole", esc("\xc3\xa7") + "a", {0x1E61}},
    // Unknown or foreign sequences vanish whole.
    {"unknown_tilde_code", esc("[99~") + "a", {0x1E61}},
    {"device_attributes_report", esc("[?1;2c") + "a", {0x1E61}},
    {"cursor_position_report", esc("[12;40R") + "a", {0x1E61}},
    {"focus_in", esc("[I") + "a", {0x1E61}},
    {"bracketed_paste_markers", esc("[200~") + "ab" + esc("[201~"), {0x1E61, 0x3062}},
    {"keypad_begin", esc("[E") + esc("OE") + "a", {0x1E61}},
    {"truncated_csi_then_key", esc("[1") + std::string(1, kPause) + "a", {0x1E61}},
    {"csi_cut_by_new_sequence", esc("[1") + esc("[A"), {keys::kUp}},
    {"ss3_cut_by_new_sequence", esc("O") + esc("[B"), {keys::kDown}},
    {"csi_cut_by_control_byte", esc("[1\x01"), {0x1E01}},
    {"csi_cut_by_utf8", esc("[1") + "\xc3\xa7", {0x0087}},
    {"long_parameter_run", esc("[" + std::string(200, '1') + "~") + "a", {0x1E61}},
};

class KeyDecoderTable : public testing::TestWithParam<Case> {};

// The whole vectors are compared, so an extra word, a missing one or a changed order fails the
// row.
TEST_P(KeyDecoderTable, GivesTheKeyWords) {
  const Case& c = GetParam();
  EXPECT_EQ(decode_all(c.bytes), c.words);
}

// The lambda puts the row's name in place of an index, as in
// Terminals/KeyDecoderTable.GivesTheKeyWords/alt_a, so a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Terminals, KeyDecoderTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The wait that decides "ESC alone" is the configured delay; the bytes of a
// sequence already begun get the longest delay, so a short ESCDELAY does
// not split them.
TEST(KeyDecoderWaits, LoneEscWaitsTheEscDelay) {
  ScriptSource src("\x1b");
  KeyDecoder dec(10);
  EXPECT_EQ(dec.read(src, -1), keys::kEsc);
  // Exactly two: the caller's blocking wait for the ESC, then the one timed wait that finds
  // nothing. It is an ASSERT because the indexing below needs both entries.
  ASSERT_EQ(src.waits.size(), 2u);
  EXPECT_EQ(src.waits[0], -1);
  EXPECT_EQ(src.waits[1], 10);
}

TEST(KeyDecoderWaits, SequenceBytesWaitTheLongestDelay) {
  // The pause comes before the ~, so the sequence is begun but not finished in time.
  ScriptSource src("\x1b[1" + std::string(1, kPause) + "~");
  KeyDecoder dec(0);
  // Bytes did arrive, so the result is kSwallowed and not kNoKey, though no word came of them.
  EXPECT_EQ(dec.read(src, -1), KeyDecoder::kSwallowed);
  ASSERT_GE(src.waits.size(), 3u);
  // With a delay of 0 the decoder still asks once for the byte after ESC, and so finds a [ that is
  // already there.
  EXPECT_EQ(src.waits[1], 0);
  EXPECT_EQ(src.waits.back(), platform::kSequenceByteMs);

  // An ESC delay longer than that (ESCDELAY for a slow link) holds for the
  // rest of the sequence too.
  ScriptSource slow("\x1b[1" + std::string(1, kPause) + "~");
  KeyDecoder patient(300);
  EXPECT_EQ(patient.read(slow, -1), KeyDecoder::kSwallowed);
  EXPECT_EQ(slow.waits.back(), 300);
}

TEST(KeyDecoderWaits, NothingWithinTheTimeIsNoKey) {
  ScriptSource src("");
  KeyDecoder dec;
  EXPECT_EQ(dec.read(src, 100), KeyDecoder::kNoKey);
  // The caller's 100 ms is passed on unchanged and the source is asked just once. The braces
  // matter: with parentheses this would be a vector of a hundred zeros.
  EXPECT_EQ(src.waits, std::vector<int>{100});
}

// The floor is 0 because a timeout below zero means a blocking read: a lone ESC would then not be
// reported until another byte came.
TEST(KeyDecoderWaits, DelayIsClampedToItsLimit) {
  EXPECT_EQ(KeyDecoder(500).esc_delay(), 500);
  EXPECT_EQ(KeyDecoder(5000).esc_delay(), platform::kEscDelayLimitMs);
  EXPECT_EQ(KeyDecoder(-3).esc_delay(), 0);
}

// The whole text must be a number: 12ms gives the default, not 12. A number that is too large is
// cut to the limit, but -5 gives the default, unlike the constructor, which turns -3 into 0. A
// null pointer is what getenv returns for an unset variable.
TEST(EscDelayFromEnv, ParsesTheVariable) {
  const struct {
    const char* value;
    int ms;
  } rows[] = {
      {nullptr, platform::kDefaultEscDelayMs}, {"", platform::kDefaultEscDelayMs},
      {"10", 10},                              {"0", 0},
      {"50", 50},                              {"300", 300},
      {"1000", 1000},                          {"5000", platform::kEscDelayLimitMs},
      {"abc", platform::kDefaultEscDelayMs},   {"12ms", platform::kDefaultEscDelayMs},
      {"-5", platform::kDefaultEscDelayMs},
  };
  // The value is printed because the rows share this one check; the null row has no text to show
  // and gets a label.
  for (const auto& r : rows) EXPECT_EQ(platform::esc_delay_from_env(r.value), r.ms) << (r.value ? r.value : "(unset)");
}

}  // namespace
