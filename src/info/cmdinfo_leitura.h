// What the full readings share.
#pragma once

#include <string>

#include "link/fixed_reading.h"

namespace info {

// Where a reading stopped and why, until a key; returns ESC.
int interrompida(const char* msg, const std::string& why);

// A read step is harmless to repeat (it changes nothing in the printer):
// one that gets a NAK or no acknowledgement is sent again, up to
// kRepeticoes more times, before the reading stops.  An abort (the
// operator's N at a time-out prompt) and a return code are final.  Only
// the full readings repeat steps; a fiscal command is never repeated.
constexpr int kRepeticoes = 2;

// receive_n_bytes, repeated as above; `tentativas` says how often the step
// was sent.
comm::Reading le_passo(int n, char cmd1, char cmd2, unsigned char* ptr, int& tentativas);
// The status read (ESC cmd2) that opens a full reading, repeated the same
// way: the status is its data.
comm::StatusReply le_status(char cmd2, int& tentativas);
// Why a step stopped, with the number of tries when it was sent again.
std::string motivo(const std::string& why, int tentativas);

}  // namespace info
