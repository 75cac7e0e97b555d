// Stands between libmosquitto and the broker's socket, so that the library reads only what the
// relay lets through. libmosquitto 2.0 takes a packet of any size a broker announces and fills
// it as the bytes come, reading on within one call for as long as they keep coming; a broker
// announcing 256 MB would have them in memory. The logger needs nothing from a broker beyond
// acknowledgements of a few bytes each, so the relay lets through an allowance and ends the
// connection past it. It counts the bytes on the wire, so it holds over TLS too.
#pragma once

#include <cstdint>
#include <string>

class BrokerRelay {
 public:
  BrokerRelay() = default;
  ~BrokerRelay();
  BrokerRelay(const BrokerRelay&) = delete;
  BrokerRelay& operator=(const BrokerRelay&) = delete;

  // Takes over the library's socket to the broker, connected or still connecting: the relay
  // keeps the broker's socket, and the library's descriptor becomes one end of a socket pair
  // whose other end is the relay's. Empty when in place, else why not.
  std::string Insert(int librarySocket);

  // The broker's socket, and what to wait for on it.
  int BrokerFd() const { return broker_; }
  short BrokerEvents() const;
  // Moves what can move without waiting: the library's bytes to the broker, the broker's to
  // the library while all it has sent stays within `allowance`. Empty while the connection
  // lives, else why it ended. The broker's closing is not an end here: the library is shown
  // it once it has every byte before it, and says so itself.
  std::string Carry(uint64_t allowance);

  // Bytes the broker has sent.
  uint64_t Received() const { return received_; }
  // The first byte the broker sent, or -1 before it has sent any.
  int FirstByte() const { return first_; }
  // Everything the library has written is on its way to the broker.
  bool Flushed() const { return toBroker_.empty(); }
  bool BrokerClosed() const { return brokerClosed_; }

 private:
  std::string ToBroker();
  std::string FromBroker(uint64_t allowance);
  void ToLibrary();

  int broker_ = -1;
  int ours_ = -1;  // the relay's end of the pair; the library has the other
  bool connecting_ = true;
  bool brokerClosed_ = false;
  bool endShown_ = false;
  std::string toBroker_;
  std::string toLibrary_;
  uint64_t received_ = 0;
  int first_ = -1;
};
