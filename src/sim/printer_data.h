// What the simulated printer remembers: identity, counters, totals,
// programming and the fiscal memory.  Everything here survives a restart
// when a state file is given; documents being issued do not (a printer
// switched off in the middle of a coupon loses it).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct Date {
  int y = 0, m = 0, d = 0;  // y = 0: no date
  bool empty() const { return y == 0; }
  int key() const { return y * 10000 + m * 100 + d; }
  bool operator==(const Date&) const = default;
};

struct DateTime {
  Date date;
  int hh = 0, mi = 0, ss = 0;
};

// Fiscal totalizers: the 16 taxed ones, then exempt, non-incidence and tax
// substitution for ICMS, then the same three for ISS.
inline constexpr int kTaxed = 16;
inline constexpr int kExemptIcms = 16, kNonIncIcms = 17, kSubstIcms = 18;
inline constexpr int kExemptIss = 19, kNonIncIss = 20, kSubstIss = 21;
inline constexpr int kFiscalTotals = 22;
inline constexpr int kNfTotals = 30;    // non-fiscal totalizers (9 on older registers)
inline constexpr int kReports = 30;     // management reports
inline constexpr int kDepartments = 20;
inline constexpr int kMaxForms = 52;    // payment-form table (20 in the MFD table)

struct TaxRate {
  unsigned bps = 0;  // 1800 = 18,00 %
  bool iss = false;
};

struct PaymentForm {
  std::string name;  // up to 16
  bool tef = false;
  int64_t day_total = 0;    // cents
  int64_t last_coupon = 0;  // cents paid with it in the last coupon
};

struct NfTotalizer {
  std::string name;  // up to 19
  unsigned count = 0;
  int64_t total = 0;
};

struct Report {
  std::string name;  // up to 17
  unsigned count = 0;
};

struct Department {
  std::string name;  // up to 10
  int64_t total = 0;
  int64_t qty_milli = 0;
};

// Movement of one day, zeroed by the reduction Z.  Amounts in cents; the
// pairs are [0] ICMS, [1] ISS.
struct DayTotals {
  std::array<int64_t, kFiscalTotals> tot{};
  std::array<int64_t, 2> disc{}, surch{}, canc{};
  int64_t fin_surch = 0;
  int64_t sangria = 0, suprimento = 0;
  int64_t nf_disc = 0, nf_surch = 0, nf_canc = 0;
  Date first_coupon;
  unsigned coo_start = 0;  // COO of the first document of the day
};

// One record of the fiscal memory: what a reduction Z stored.
struct ZRecord {
  unsigned crz = 0, coo = 0, gnf = 0, cro = 0, ccf = 0, grg = 0, cdc = 0, cfc = 0;
  DateTime when;
  Date movement;
  uint64_t gt = 0;        // grand total at the reduction
  uint64_t gt_start = 0;  // grand total at the start of the day
  DayTotals day;
  std::vector<TaxRate> rates;
  std::array<int64_t, kNfTotals> nf_total{};
  std::array<unsigned, kNfTotals> nf_count{};
  std::array<unsigned, kReports> report_count{};
  bool automatic = false;
};

struct PrinterData {
  // Identity (texts in code page 850).
  std::string serial, mfd_serial, cnpj, ie, im, header, currency, model_name;
  unsigned firmware = 0;  // six digits, 010203 = 01.02.03
  unsigned ecf_number = 1, store = 1;

  // Counters.
  unsigned coo = 0, gnf = 0, cfc = 0, crz = 0, cro = 0, owner_subst = 0, ccf = 0;
  unsigned cdc = 0, nfc = 0, grg = 0, cfd = 0, ncn = 0, tickets = 0, last_item = 0;
  unsigned minutes_on = 0, minutes_printing = 0;

  uint64_t gt = 0;  // cents
  DayTotals day;
  int64_t last_paid = 0;  // amount paid in the last coupon

  // Programming.
  std::vector<TaxRate> rates;        // up to 16, in code order (code 01 first)
  std::vector<PaymentForm> forms;    // form 01 first
  std::array<NfTotalizer, kNfTotals> nf{};
  std::array<Report, kReports> reports{};
  std::array<Department, kDepartments> deps{};
  bool rounding = false;  // false: truncates
  bool summer = false;    // daylight-saving time in effect
  bool partial_cut = false;
  unsigned line_spacing = 0, coupon_spacing = 0, needle_force = 2, cheque_time = 0;
  std::string currency_singular, currency_plural;

  // The day.
  Date movement;  // date of the current movement; empty: none yet
  Date z_done;    // date of the last reduction Z
  DateTime last_z;
  int64_t clock_offset_s = 0;  // set by a reduction Z that carries a date

  std::vector<ZRecord> fm;  // fiscal memory, one record per reduction
};

// A fresh printer as it leaves the factory, programmed for a demonstration.
PrinterData default_printer(bool mfd);

}  // namespace sim
