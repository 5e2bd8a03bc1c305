// The listing of the sale items kept in "banco.txt".
#pragma once

#include <cstdint>

namespace shell {

// One line of "banco.txt": fixed-width text fields, 74 bytes on disk with
// the CR LF line end.
#pragma pack(push, 1)
struct item_de_venda {
  char codigo[13];
  char sp1;
  char descricao[29];
  char sp2;
  char aliquota[2];
  char sp3;
  char quantidade[7];
  char sp4;
  char vlr_unit[8];
  char sp5;
  char desc_valor[8];
  char linefeed;
};
#pragma pack(pop)
static_assert(sizeof(item_de_venda) == 73);

constexpr int kItemRecordSize = 74;
constexpr int kItemsPerPage = 20;

// Number of whole records in "banco.txt"; 0 when it is missing or is not a
// plain file.
long Filelength();

// Pages through the records, 20 to a screen, waiting for a key (from the
// live keyboard) before each screen.
void LeBdItens();

}  // namespace shell
