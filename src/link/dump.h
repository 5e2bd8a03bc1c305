// The dump of the last exchange: a view of the link's two buffers, the
// batch last sent and every byte taken from the receive ring since that
// frame went out, in hex and as characters, a page at a time.
#pragma once

namespace comm {

void DUMP_SCREEN();

}  // namespace comm
