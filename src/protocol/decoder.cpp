// The streaming decoder: frames gathered from the host's bytes, replies
// from the printer's, each closed as soon as its last owed byte arrives.
#include "protocol/decoder.h"

#include <algorithm>

#include "protocol/status.h"

namespace protocol {

namespace {

constexpr uint8_t kSTX = 0x02;
constexpr uint8_t kETX = 0x03;
constexpr uint8_t kACK = 0x06;
constexpr uint8_t kNAK = 0x15;
constexpr uint8_t kESC = 0x1B;
constexpr uint8_t kFS = 0x1C;

// The payload length a frame's header announces (its length field counts
// the two checksum bytes too).
long announced_payload(const std::vector<uint8_t>& b) {
  return static_cast<long>(b[1] | (b[2] << 8)) - 2;
}

}  // namespace

Decoder::Decoder() : Decoder(Options{}) {}
Decoder::Decoder(Options o) : opt_(o) {}

void Decoder::reset() {
  frame_ = {};
  tx_stray_ = {};
  rx_stray_ = {};
  owed_ = {};
}

void Decoder::feed(Dir dir, const uint8_t* data, std::size_t n, Micros at, std::vector<Record>& out) {
  for (std::size_t i = 0; i < n; ++i) {
    if (dir == Dir::Tx)
      feed_tx(data[i], at, out);
    else
      feed_rx(data[i], at, out);
  }
}

void Decoder::close_stray(Pending& p, std::vector<Record>& out) {
  if (!p.open) return;
  Record r;
  r.type = Record::Type::Stray;
  r.dir = p.dir;
  r.first_at = p.first_at;
  r.last_at = p.last_at;
  r.bytes = std::move(p.bytes);
  out.push_back(std::move(r));
  p = {};
}

void Decoder::feed_tx(uint8_t b, Micros at, std::vector<Record>& out) {
  if (!frame_.open) {
    if (b != kSTX) {
      if (!tx_stray_.open) {
        tx_stray_.open = true;
        tx_stray_.dir = Dir::Tx;
        tx_stray_.first_at = at;
      }
      tx_stray_.bytes.push_back(b);
      tx_stray_.last_at = at;
      // A stream of garbage is given out in pieces, never held whole.
      if (tx_stray_.bytes.size() >= opt_.max_payload) close_stray(tx_stray_, out);
      return;
    }
    // A new frame: what came before it is over.  The console discards
    // bytes still arriving for the previous command before it sends, so a
    // reply still owed ends here.
    close_stray(tx_stray_, out);
    if (owed_.open) close_reply(out, false);
    close_stray(rx_stray_, out);
    frame_.open = true;
    frame_.dir = Dir::Tx;
    frame_.first_at = at;
    frame_.bytes.clear();
  }
  frame_.bytes.push_back(b);
  frame_.last_at = at;
  const std::size_t got = frame_.bytes.size();
  if (got < 3) return;
  const long n = announced_payload(frame_.bytes);
  if (got == 3 && (n < 1 || static_cast<std::size_t>(n) > opt_.max_payload)) {
    Record r;
    r.type = Record::Type::Broken;
    r.dir = Dir::Tx;
    r.error = FrameError::BadLength;
    r.exchange = next_exchange_++;
    r.first_at = frame_.first_at;
    r.last_at = at;
    r.bytes = std::move(frame_.bytes);
    frame_ = {};
    // The printer answers a length it can not take with NAK.
    owed_ = {};
    owed_.open = true;
    owed_.exchange = r.exchange;
    owed_.frame_end = at;
    out.push_back(std::move(r));
    return;
  }
  if (got == static_cast<std::size_t>(n) + 5) close_frame(at, out, false);
}

void Decoder::close_frame(Micros at, std::vector<Record>& out, bool silence) {
  Record r;
  r.dir = Dir::Tx;
  r.exchange = next_exchange_++;
  r.first_at = frame_.first_at;
  r.last_at = frame_.last_at;
  r.bytes = std::move(frame_.bytes);
  frame_ = {};
  const std::size_t got = r.bytes.size();
  if (silence) {
    r.type = Record::Type::Broken;
    r.error = FrameError::Short;
    if (got > 3) r.frame = decode_payload(r.bytes.data() + 3, got - 3);
  } else {
    const std::size_t n = got - 5;
    const uint8_t* p = r.bytes.data() + 3;
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += p[i];
    const unsigned sent = r.bytes[got - 2] | (r.bytes[got - 1] << 8);
    r.frame = decode_payload(p, n);
    if ((sum & 0xFFFF) != sent) {
      r.type = Record::Type::Broken;
      r.error = FrameError::BadSum;
    } else {
      r.type = Record::Type::Frame;
      if (p[0] != kESC && p[0] != kFS) r.error = FrameError::BadLead;
    }
  }
  owed_ = {};
  owed_.open = true;
  owed_.exchange = r.exchange;
  owed_.frame_end = at;
  if (r.type == Record::Type::Frame && r.error == FrameError::None) {
    owed_.command = r.frame.command;
    owed_.spec = r.frame.spec;
    owed_.new_protocol = r.frame.new_protocol;
    if (owed_.spec && owed_.spec->reply == ReplyData::Register && r.frame.payload.size() >= 3)
      owed_.reg = r.frame.payload[2];
  }
  out.push_back(std::move(r));
}

long Decoder::reply_needs() const {
  const auto& b = owed_.rx.bytes;
  if (b.empty()) return 1;
  if (b[0] == kNAK) return 0;
  const long status = owed_.new_protocol ? 4 : 2;
  const CommandSpec* s = owed_.spec;
  if (!s) return -1;
  long data = 0;
  switch (s->reply) {
    case ReplyData::None:
      break;
    case ReplyData::Fixed:
      data = static_cast<long>(s->reply_length);
      break;
    case ReplyData::Register:
      data = owed_.reg < 0 ? -1 : register_length(static_cast<unsigned>(owed_.reg));
      if (data < 0) return -1;
      break;
    case ReplyData::Unknown:
      return -1;
    case ReplyData::ZeroText: {
      for (std::size_t i = 1; i < b.size(); ++i)
        if (b[i] == 0) return std::max(0L, static_cast<long>(i) + 1 + status - static_cast<long>(b.size()));
      return -1;
    }
    case ReplyData::Text: {
      const long head = 1 + status;
      const long got = static_cast<long>(b.size());
      if (got < head) return head - got + 1;
      if (got > head && b.back() == kETX) return 0;
      return -1;
    }
  }
  const long want = 1 + data + status;
  return std::max(0L, want - static_cast<long>(b.size()));
}

void Decoder::feed_rx(uint8_t b, Micros at, std::vector<Record>& out) {
  if (owed_.open) {
    Pending& rx = owed_.rx;
    if (!rx.open) {
      if (b == kACK || b == kNAK) {
        close_stray(rx_stray_, out);
        rx.open = true;
        rx.dir = Dir::Rx;
        rx.first_at = at;
      }
    }
    if (rx.open) {
      rx.bytes.push_back(b);
      rx.last_at = at;
      if (reply_needs() == 0) {
        close_reply(out, true);
      } else if (rx.bytes.size() >= opt_.max_reply) {
        // A stream that goes on past the longest reading is no reply.
        close_reply(out, false);
      }
      return;
    }
  }
  if (!rx_stray_.open) {
    rx_stray_.open = true;
    rx_stray_.dir = Dir::Rx;
    rx_stray_.first_at = at;
  }
  rx_stray_.bytes.push_back(b);
  rx_stray_.last_at = at;
  if (rx_stray_.bytes.size() >= opt_.max_payload) close_stray(rx_stray_, out);
}

void Decoder::close_reply(std::vector<Record>& out, bool complete) {
  Owed o = std::move(owed_);
  owed_ = {};
  if (!o.rx.open) return;  // nothing came for it
  Record r;
  r.type = Record::Type::Reply;
  r.dir = Dir::Rx;
  r.exchange = o.exchange;
  r.first_at = o.rx.first_at;
  r.last_at = o.rx.last_at;
  r.bytes = std::move(o.rx.bytes);
  DecodedReply& d = r.reply;
  d.command = o.command;
  d.reg = o.reg;
  d.elapsed_us = r.last_at - o.frame_end;
  const auto& b = r.bytes;
  if (b[0] == kNAK) {
    d.kind = ReplyKind::Nak;
    d.complete = true;
    out.push_back(std::move(r));
    return;
  }
  d.kind = ReplyKind::Ack;
  const std::size_t status = o.new_protocol ? 4 : 2;
  const std::size_t got = b.size();
  // Where the data ends and the status begins.
  std::size_t data = 0;
  bool text = false;
  d.length_known = o.spec != nullptr;
  if (o.spec) {
    switch (o.spec->reply) {
      case ReplyData::None:
        break;
      case ReplyData::Fixed:
        data = o.spec->reply_length;
        break;
      case ReplyData::Register: {
        const int len = o.reg < 0 ? -1 : register_length(static_cast<unsigned>(o.reg));
        if (len < 0)
          d.length_known = false;
        else
          data = static_cast<std::size_t>(len);
        break;
      }
      case ReplyData::Text:
        text = true;
        break;
      case ReplyData::Unknown:
        d.length_known = false;
        break;
      case ReplyData::ZeroText: {
        std::size_t z = 1;
        while (z < got && b[z] != 0) ++z;
        if (z < got) {
          data = z;  // the text and its zero
        } else {
          data = got - 1;
          complete = false;
        }
        break;
      }
    }
  }
  if (!d.length_known) {
    // The last status bytes are the status; what comes before them, data.
    data = got >= 1 + status ? got - 1 - status : 0;
  }
  const std::size_t data_end = std::min(got, 1 + data);
  if (o.spec && o.spec->reply == ReplyData::ZeroText) {
    d.text.assign(b.begin() + 1, b.begin() + static_cast<long>(data_end));
    if (!d.text.empty() && d.text.back() == 0) d.text.pop_back();
  } else {
    d.data.assign(b.begin() + 1, b.begin() + static_cast<long>(data_end));
  }
  std::size_t k = data_end;
  if (got >= k + 2) {
    d.has_status = true;
    d.st1 = b[k];
    d.st2 = b[k + 1];
    d.status_texts = status_texts(d.st1, d.st2);
    k += 2;
    if (o.new_protocol && got >= k + 2) {
      d.has_code = true;
      d.code = static_cast<uint16_t>(b[k] | (b[k + 1] << 8));
      d.code_name = return_code_name(d.code);
      k += 2;
    }
  }
  if (text && k < got) {
    d.text.assign(b.begin() + static_cast<long>(k), b.end());
    if (!d.text.empty() && d.text.back() == kETX) {
      d.text.pop_back();
    } else {
      complete = false;
    }
  } else if (text) {
    complete = false;
  }
  if (!d.has_status || (o.new_protocol && !d.has_code)) complete = false;
  if (d.length_known && !text && got < 1 + data + status) complete = false;
  d.complete = complete;
  out.push_back(std::move(r));
}

void Decoder::expire(Micros now, std::vector<Record>& out) {
  const Micros q = opt_.silence_us;
  if (frame_.open && now - frame_.last_at >= q) close_frame(frame_.last_at, out, true);
  if (tx_stray_.open && now - tx_stray_.last_at >= q) close_stray(tx_stray_, out);
  if (rx_stray_.open && now - rx_stray_.last_at >= q) close_stray(rx_stray_, out);
  if (owed_.open && owed_.rx.open && now - owed_.rx.last_at >= q)
    close_reply(out, reply_needs() <= 0);
}

std::optional<Micros> Decoder::deadline() const {
  std::optional<Micros> d;
  auto take = [&](bool open, Micros last) {
    if (open && (!d || last + opt_.silence_us < *d)) d = last + opt_.silence_us;
  };
  take(frame_.open, frame_.last_at);
  take(tx_stray_.open, tx_stray_.last_at);
  take(rx_stray_.open, rx_stray_.last_at);
  take(owed_.open && owed_.rx.open, owed_.rx.last_at);
  return d;
}

void Decoder::finish(std::vector<Record>& out) {
  if (frame_.open) close_frame(frame_.last_at, out, true);
  close_stray(tx_stray_, out);
  if (owed_.open) close_reply(out, reply_needs() <= 0);
  owed_ = {};
  close_stray(rx_stray_, out);
}

std::vector<uint8_t> frame_of(std::string_view payload) {
  std::vector<uint8_t> f;
  const std::size_t n = payload.size();
  f.reserve(n + 5);
  f.push_back(kSTX);
  f.push_back(static_cast<uint8_t>((n + 2) & 0xFF));
  f.push_back(static_cast<uint8_t>((n + 2) >> 8));
  unsigned sum = 0;
  for (char c : payload) {
    f.push_back(static_cast<uint8_t>(c));
    sum += static_cast<uint8_t>(c);
  }
  f.push_back(static_cast<uint8_t>(sum & 0xFF));
  f.push_back(static_cast<uint8_t>((sum >> 8) & 0xFF));
  return f;
}

const char* frame_error_name(FrameError e) {
  switch (e) {
    case FrameError::None:
      return "ok";
    case FrameError::Short:
      return "short";
    case FrameError::BadLength:
      return "bad length";
    case FrameError::BadSum:
      return "bad sum";
    case FrameError::BadLead:
      return "bad lead";
  }
  return "?";
}

}  // namespace protocol
