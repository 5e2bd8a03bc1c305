// The simulated printer: state plus `reply = handle(payload)`.
//
// handle() takes one checked payload (lead byte, command number,
// parameters) and returns the exact bytes the printer sends back: ACK, the
// data that goes before the status bytes, ST1 and ST2, the 16-bit return
// code when the lead byte was FS, and the text readings ended by ETX.  It
// does no I/O: the clock is a function handed in, and what the printer
// prints goes to a sink as code page 850 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sim/printer_data.h"
#include "sim/sim_codec.h"

namespace sim {

// Return codes the simulator gives (indices of the console's error table).
enum Rc : uint16_t {
  rc_ok = 0,
  rc_invalid_command = 1,
  rc_param_count = 3,
  rc_param_type = 4,
  rc_rates_full = 5,
  rc_nf_already_programmed = 6,
  rc_coupon_open = 7,
  rc_coupon_not_open = 8,
  rc_rate_not_programmed = 14,
  rc_disc_over_total = 16,
  rc_no_item_sold = 17,
  rc_not_done = 18,
  rc_forms_full = 19,
  rc_form_not_programmed = 20,
  rc_form_index_too_big = 21,
  rc_payments_closed = 22,
  rc_not_totalized = 23,
  rc_cancel_not_right_after = 26,
  rc_cancel_already_done = 27,
  rc_voucher_not_allowed = 28,
  rc_no_nonfiscal_open = 30,
  rc_voucher_already_open = 31,
  rc_payments_differ = 38,
  rc_nonfiscal_already_open = 33,
  rc_nf_totalizer_not_programmed = 34,
  rc_report_not_programmed = 41,
  rc_nonfiscal_open = 48,
  rc_bad_start_date = 52,
  rc_bad_end_date = 53,
  rc_bad_start_crz = 54,
  rc_bad_end_crz = 55,
  rc_movement_today = 62,
  rc_blocked_by_z = 63,
  rc_payment_open = 64,
  rc_waiting_z = 66,
  rc_extra_coupon_not_allowed = 68,
  rc_null_receipt = 70,
  rc_null_sale = 85,
  rc_null_payment = 90,
  rc_auth_not_allowed = 92,
  rc_ticket_printer = 94,
  rc_coupon_printer = 95,
  rc_nonfiscal_closed = 96,
  rc_no_report_or_voucher_open = 101,
  rc_item_not_found = 115,
  rc_disc_over_item = 119,
  rc_item_surcharge_done = 121,
  rc_item_discount_done = 122,
  rc_form_name_taken = 155,
  rc_summer_only_after_z = 156,
  rc_cheque_timeout = 128,
  rc_bad_lead = 141,
  rc_already_subtotaled = 170,
  rc_not_subtotaled = 171,
  rc_surcharge_done = 172,
  rc_discount_done = 173,
  rc_null_surcharge = 174,
  rc_null_discount = 175,
  rc_subtotal_cancel_refused = 176,
  rc_item_surcharge_cancel_refused = 181,
  rc_item_discount_cancel_refused = 182,
  rc_null_item = 184,
  // The non-fiscal documents.
  rc_reprint_not_allowed = 32,
  rc_cnf_no_item = 35,
  rc_cnf_disc_over_total = 36,
  rc_second_copy_not_allowed = 80,
  rc_null_reversal = 86,
  rc_bad_transport_type = 99,
  rc_bad_datetime = 100,
  rc_nf_number_invalid = 102,
  rc_source_form_not_programmed = 106,
  rc_target_form_not_programmed = 107,
  rc_reversal_over_source = 108,
  rc_cdc_reversal_not_allowed = 152,
  rc_form_reversal_not_allowed = 154,
  rc_cash_move_not_alone = 161,
  rc_bad_state = 163,
};

// What a command handler decides; handle() turns it into bytes.
struct Outcome {
  uint16_t rc = rc_ok;
  Bytes data;          // sent after ACK, before the status bytes
  bool text = false;   // a text reading follows the status bytes
  std::string body;    // its bytes (ETX is appended)
};

// The paper is 48 columns wide: a longer line goes on at the start of the
// next, as the printer's head does (at the column, not at a word). Only the
// characters that print take a column; control bytes take none.
constexpr size_t kPaperColumns = 48;
std::string wrap_to_paper(const std::string& text);

class Printer {
 public:
  struct Model {
    bool mfd = false;
    bool ticket = false;
  };
  using Clock = std::function<int64_t()>;                   // seconds since the epoch
  using PaperSink = std::function<void(const std::string&)>;  // code page 850 text

  explicit Printer(Model m, Clock clock = {}, PaperSink paper = {});
  Printer(Model m, PrinterData d, Clock clock = {}, PaperSink paper = {});

  Bytes handle(const Bytes& payload);

  const PrinterData& data() const { return d_; }
  // The CMC-7 line of the cheque that a reading finds; empty: no cheque is
  // inserted and the reading times out.
  void set_cmc7(std::string line) { cmc7_ = std::move(line); }
  // States a run may start in (printer_tape.cpp): a reduction Z already
  // made today, the printer in technical intervention, movement today.
  struct StartState {
    bool z_today = false;
    bool intervention = false;
    bool movement_today = false;
  };
  void set_start_state(const StartState& s);
  bool in_intervention() const { return intervention_; }
  const Model& model() const { return model_; }
  // True once after each change to what the state file keeps.
  bool take_dirty();
  // Sets the printer's clock to `wall_s` (seconds since the epoch, read as
  // the printer's local time), as a reduction carrying a date does: the
  // clock runs on from there and the state file keeps the setting.
  void set_clock(int64_t wall_s);
  bool coupon_open() const { return doc_ == Doc::coupon; }

  // Status bits of the console's status display.
  static void status_bits(uint16_t rc, uint8_t& st1, uint8_t& st2);

  struct Item {
    std::string code, desc, rate, unit;
    int tot = 0;         // fiscal totalizer index
    bool iss = false;
    int dept = -1;
    int64_t qty_milli = 0, unit_milli = 0;
    int64_t gross = 0, discount = 0, surcharge = 0;  // cents
    bool cancelled = false;
    int64_t post_discount = 0, post_surcharge = 0;  // given after the sale
    int64_t net() const { return gross - discount + surcharge; }
  };
  // What a coupon put on the day's totalizers, so that a cancel can take
  // exactly that back out.
  struct Booking {
    int tot = 0;
    bool iss = false;
    int dept = -1;
    int64_t amount = 0, qty_milli = 0;
  };
  struct Payment {
    int form = 0;
    int64_t amount = 0;
    unsigned installments = 0;
    std::string text;
  };
  struct Coupon {
    enum class Phase { selling, paying, paid } phase = Phase::selling;
    bool ticket = false;
    std::vector<Item> items;
    int64_t sub_disc = 0, sub_surch = 0, fin_surch = 0;
    std::vector<Payment> pays;
    int64_t paid = 0;
    std::string consumer;  // consumer identification lines as given
    unsigned coo = 0, ccf = 0;
    bool last_item_cancelled = false;
    bool subtotaled = false;
    std::vector<Booking> booked;
    int64_t net_items() const;  // sum of live items after their discounts
    int64_t total() const { return net_items() - sub_disc + sub_surch + fin_surch; }
  };

 private:
  enum class Doc { none, coupon, nf_report, linked_voucher, mgmt_report, nf_voucher };

  Outcome run(uint8_t cmd, std::string_view a);
  // The non-fiscal vouchers and the passenger ticket's checks
  // (printer_documents.cpp); nothing when the command is not theirs.
  bool run_documents(uint8_t cmd, std::string_view a, Outcome& o);

  // Day and clock (printer.cpp).
  DateTime now() const;
  Date today() const { return now().date; }
  uint16_t fiscal_day_check();  // may a fiscal document start now?
  void start_movement();
  void print(const std::string& text);
  // A cheque is printed on its own sheet, at its columns: no roll to wrap on.
  void print_sheet(const std::string& text);
  std::string doc_header(const char* title);
  std::string doc_footer();
  void touch() { dirty_ = true; }

  // Registers and reads (printer_registers.cpp, printer_reads.cpp).
  Outcome read_register(unsigned n);
  Bytes reg_forms() const;
  Bytes reg_vouchers() const;
  Bytes reg_departments() const;
  Bytes reg_payment_means() const;
  Bytes reg_reports() const;
  Bytes reg_nf_data() const;
  Outcome read_rates() const;
  Outcome read_partials() const;
  Outcome read_partials_full() const;
  Outcome read_last_z_short() const;
  Outcome read_last_z_full() const;
  Outcome read_integrity(bool full) const;
  Outcome read_fm_dump(std::string_view a) const;
  Bytes fm_image(size_t size) const;

  // Coupon (printer_coupon.cpp, printer_closing.cpp).
  Outcome open_coupon(std::string_view a, bool ticket);
  Outcome sell(std::string_view a, int form);
  Outcome sell_item(Item it, int64_t disc_pct, int64_t disc_value);
  Outcome cancel_last_item();
  Outcome cancel_item(std::string_view a);
  Outcome cancel_coupon(std::string_view a);
  Outcome item_extras(std::string_view a);
  Outcome start_closing(std::string_view a);
  Outcome pay(int form, int64_t amount, unsigned installments, std::string_view text);
  Outcome pay_by_code(std::string_view a);
  Outcome pay_installments(std::string_view a);
  Outcome end_closing(std::string_view a);
  Outcome extra_coupon();
  // The newer, step-by-step closing (printer_coupon_steps.cpp), shared by
  // the coupon and the unlinked voucher: the document they act on (null:
  // none is open) and the return codes that differ between the two.
  struct Steps {
    Coupon* doc;
    uint16_t not_open, no_item, disc_over_total;
  };
  Steps coupon_steps();
  Outcome step_subtotal(const Steps& s);
  Outcome step_subtotal_adjust(const Steps& s, std::string_view a);
  Outcome step_cancel_subtotal_adjust(const Steps& s, std::string_view a);
  Outcome step_totalize(const Steps& s);
  Outcome step_item_adjust(const Steps& s, std::string_view a);
  Outcome step_cancel_item_adjust(const Steps& s, std::string_view a);
  Outcome subtotalize();
  Outcome subtotal_adjust(std::string_view a);
  Outcome cancel_subtotal_adjust(std::string_view a);
  Outcome totalize();
  Outcome item_adjust(std::string_view a);
  Outcome cancel_item_adjust(std::string_view a);
  Outcome print_header();
  bool resolve_rate(const std::string& code, Item& it, uint16_t& rc) const;
  void commit_coupon();
  void reverse_coupon();
  std::string rate_label(const Item& it) const;
  void print_coupon(const Coupon& c, std::string_view promo, bool copy);

  // Reports, drawer, authentication (printer_reports.cpp).
  Outcome reading_x(bool serial);
  Outcome reduction_z(std::string_view a);
  Outcome fm_reading(std::string_view a);
  std::string text_x() const;
  std::string text_z(const ZRecord& r) const;
  std::string text_fm(const std::vector<const ZRecord*>& recs, bool simplified) const;
  std::string text_totals(const DayTotals& t, const std::vector<TaxRate>& rates) const;
  Outcome drawer(uint8_t cmd);
  bool drawer_is_open() const;
  Outcome authenticate(std::string_view a);

  // Non-fiscal documents (printer_nonfiscal.cpp).
  Outcome nf_text(std::string_view a);
  Outcome nf_close();
  Outcome cash_movement(std::string_view a);
  Outcome open_linked_voucher(std::string_view a);
  Outcome linked_voucher_text(std::string_view a);
  Outcome open_mgmt_report(std::string_view a);
  // Linked vouchers' copies and reversal, moves between payment forms
  // (printer_nonfiscal_linked.cpp).
  Outcome close_linked_voucher();
  Outcome linked_voucher_copy(bool reprint);
  Outcome reverse_linked_voucher(std::string_view a);
  Outcome move_payment(std::string_view a);
  std::string consumer_lines(std::string_view a) const;
  // The unlinked non-fiscal voucher (printer_nonfiscal_voucher.cpp).
  Steps voucher_steps();
  Outcome voucher_open(std::string_view a);
  Outcome voucher_register(std::string_view a);
  Outcome voucher_start_closing(std::string_view a);
  Outcome voucher_end(std::string_view a);
  Outcome voucher_cancel(std::string_view a);
  Outcome voucher_cancel_item(std::string_view a);
  void voucher_commit();
  // The passenger ticket (printer_ticket.cpp).
  uint16_t check_ticket(std::string_view a) const;
  std::string ticket_text(std::string_view a) const;

  // Programming and the rest (printer_program.cpp).
  Outcome program(uint8_t cmd, std::string_view a);
  Outcome add_rate(std::string_view a);
  Outcome program_form(std::string_view a);
  Outcome program_forms(std::string_view a);
  // The restaurant's tables (printer_restaurant.cpp).
  Outcome restaurant(std::string_view a);
  Outcome table_sale(char sub, std::string_view r);
  Outcome table_check(std::string_view r);
  Outcome close_conference(std::string_view r);
  Outcome join_tables(std::string_view r);
  Outcome table_coupon(std::string_view r);
  Outcome move_item(std::string_view r);
  Outcome fractional_closing(std::string_view r);
  std::string table_lines(unsigned table, int64_t& total) const;

  // The cheque mechanism (printer_cheque.cpp).
  Outcome cheque_print(uint8_t cmd, std::string_view a);
  Outcome cheque(std::string_view a, const char* mechanism);
  Outcome endorsement(std::string_view a);
  Outcome cmc7_read();
  int find_form(std::string_view name) const;

  Model model_;
  Clock clock_;
  PaperSink paper_;
  PrinterData d_;
  bool dirty_ = false;
  int64_t started_s_ = 0;
  std::string cmc7_;
  bool intervention_ = false;

  Doc doc_ = Doc::none;
  Coupon cp_;                 // the open coupon, or the last one ended
  bool last_was_coupon_ = false;  // the last document was a coupon that ended
  bool last_cancelled_ = false;
  bool extra_done_ = false;
  bool voucher_done_ = false;
  std::string next_unit_, next_desc_;
  int64_t report_lines_ = 0;
  bool drawer_open_ = false;
  int64_t drawer_opened_s_ = 0;
  unsigned auth_count_ = 0;
  // Restaurant sale records, 61 bytes each as the printer returns them
  // (the 60 of the sale and the cancel mark, ' ' or 'C'), by table.
  std::map<unsigned, std::vector<std::string>> tables_;
  bool ccm_open_ = false;  // a conference coupon is open
  unsigned ccm_table_ = 0;
  int64_t ccm_total_ = 0;

  // The non-fiscal vouchers.
  Coupon nf_;                     // the unlinked voucher open, or the last one ended
  unsigned nf_closed_coo_ = 0;    // COO at its end: cancellable while nothing followed
  bool nf_cancelled_ = false;
  std::string linked_text_;       // what the last linked voucher printed, for its copies
  unsigned linked_closed_coo_ = 0;  // COO at its end (0: none to copy)
  bool linked_reversal_ = false;  // the linked document open is a reversal
  bool copy_done_ = false, reprint_done_ = false, reversal_done_ = false;
};

}  // namespace sim
