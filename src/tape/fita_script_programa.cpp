// Steps 8 to 11 of the detail-tape script: the printer is programmed from
// `p`, then the reading X.
#include <cstdio>
#include <string>

#include "commands/cmdcfis_payloads.h"
#include "commands/cmdini_payloads.h"
#include "commands/cmdrel_payloads.h"
#include "info/cmdinfo_records.h"
#include "tape/fita_check.h"
#include "tape/fita_parfit.h"
#include "tape/fita_script_internal.h"
#include "ui/console.h"
#include "ui/newmenu.h"

namespace tape {

namespace {

constexpr uint8_t kHorarioVerao = 0x04;

bool aliquotas() {
  // Rates 1 to alipro of `p` are taken as the ones the printer holds: a
  // second run goes on after them.
  for (int k = info::info.alipro + 1; k <= kAliquotas; ++k) {
    const std::string_view a = aliquota(p, k - 1);
    if (a.empty()) continue;
    // Sent as the file holds it: a fifth character that is no ISS mark is
    // the printer's to refuse, not ours to turn into a goods tax.
    const Check c = envia(cmd::PayloadAliquota(a));
    if (c == Check::Abortar) return false;
    // A rate the printer refused is not there, even when the operator goes
    // on: counting it would make the cash payment miss the coupon's total.
    if (c == Check::Passou) ++info::info.alipro;
  }
  return true;
}

bool totalizadores() {
  for (int j = 0; j < kTotalizadores; ++j) {
    const std::string_view nome = tpns(p, j);
    if (nome.empty()) continue;
    const std::string codigo{'#', static_cast<char>('1' + j)};
    if (envia(cmd::PayloadNomeia(codigo, nome)) == Check::Abortar) return false;
  }
  return true;
}

}  // namespace

std::string valor_dinheiro() {
  char v[16];
  std::snprintf(v, sizeof v, "%012u00", static_cast<unsigned>(info::info.alipro));
  return v;
}

bool programa(const Roteiro& r) {
  if (!aliquotas()) return false;
  if (!totalizadores()) return false;
  // 0 is "Trunca"; the printer takes "0" for truncation, as the
  // programming menu sends it and register 28 reads it back.
  if (envia(cmd::PayloadTrunca(p.trunc != 0)) == Check::Abortar) return false;
  const bool verao = (info::info.flags[0] & kHorarioVerao) != 0;
  if (verao != r.hverao && envia(cmd::PayloadHorarioVerao()) == Check::Abortar) return false;

  envia_sem_check(cmd::PayloadPrgForma("Cartao"));

  janela_progresso();
  if (!passo(1, "Emitindo Leitura X -", 22, cmd::PayloadLeituraX())) return false;
  envia_sem_check(cmd::PayloadStatus());
  return true;
}

}  // namespace tape
