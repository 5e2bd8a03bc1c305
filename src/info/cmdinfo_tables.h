// The readings of one reply each, started from the information menu: the
// coupon sequence number, the subtotal, the programmed rates, the partial
// totalisers in their short and complete forms, and the tables of payment
// forms, vouchers and departments.  Each returns the last key.
#pragma once

namespace info {

int RecSeq();
int RecSubtot();
int Rec_Aliq();
int RecTp();
int RecTp2();
int RecebeFormas();
int RecebeCNF();
int RecebeDeptos();

}  // namespace info
