// Printer information: the full reading of older printers, the
// information menu and its single-register queries.
#pragma once

namespace info {

// The full reading into info, fp, rcb and dep (40 commands, a progress
// window), then the information screens; returns their last key.  A step
// that fails (NAK, no acknowledgement, abort, a return code) stops the
// reading: the step and the reason are shown, the image is put back as
// the reading found it (info_completa included), no screen of it is
// shown, and ESC (27) is returned.
// `completa`, when given, says whether this reading ran to its end: a
// reading that stopped never counts as complete, whatever the image held
// before it (the detail-tape script asks, and checks nothing on an old
// image).
int Rec_info(bool* completa = nullptr);

// The information menu (demonstration menu entry 5); returns the last
// choice (27).
int Menu6();
// The key menu of single-register queries and its continuation.
void Menu6b();
void Menu6bContinuacao();
// Reads register cmd (size bytes, at most 1000) and shows it under the
// label var in rendering tipo ('A' characters, 'B' digits, 'C' text, '0'
// hexadecimal); returns the key that closes the status display.
int Retorno(const char* var, char tipo, char cmd, int size);
// Reads and shows the 30 management reports (register 51).
int RecebeRelatorioGerencial();

}  // namespace info
