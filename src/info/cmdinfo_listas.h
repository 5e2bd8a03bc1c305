// The lines of the older image's tables as every screen of them shows
// them: the full reading's pages and the table readings of the information
// menu draw the same rows.
#pragma once

#include "info/bcd.h"

namespace info {

// A packed-decimal amount: 19 characters in yellow, sign first.
void valor_v2(int col, int row, const bcd& v);

// Payment forms primeiro..ultimo (1-based) of `fp`, one a row from row 3:
// description and amount.
void linhas_formas(int primeiro, int ultimo);

// Vouchers primeiro..ultimo (1-based) of `rcb`, one a row from row 2:
// counter, description and amount.
void linhas_comprovantes(int primeiro, int ultimo);

// The twenty departments of `dep`, one a row from row 2: description,
// amount and quantity; a quantity is cut at the window's right edge rather
// than wrap onto the next department's row.
void linhas_departamentos();

}  // namespace info
