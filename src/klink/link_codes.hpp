#pragma once

namespace klink {

// Memory spaces as the tables hold them, with the numbers the object and
// architecture files use. none: a symbol not yet given one, or a lookup
// that asks for none in particular; unknown: an overlay region whose memory
// is not settled yet.
enum class memory_space : int { none = -1, unknown = 0, program = 1, data = 2, boot = 3 };

// How an overlay is loaded: by boot DMA from byte-wide memory, by the host,
// through a serial port, or from a named segment.
enum class overlay_load : int { none = 0, byte = 1, host = 2, sport = 3, segment = 4 };

// The internal overlay page an executable of -pmovlay or -dmovlay resides on.
enum class overlay_page_kind : int { none = 0, pm = 1, dm = 2 };

}  // namespace klink
