// The tail of a byte array handed on without copying: the payload of a frame and a byte array
// read from a message are the last bytes of what carried them, and a megabyte copied at every
// step of a call is most of the call's cost.
#pragma once
#include "platform/base/Types.h"

// AOctets from ADebut (0 <= ADebut <= size) to its end, sharing AOctets' block: the two compare
// and copy like any byte arrays, and a write to either one detaches it first. Being a tail, it
// keeps AOctets' terminating zero. Bytes AOctets only refers to (fromRawData) and empty tails are
// copied as mid() copies them, so the result never outlives bytes it does not hold.
inline TBytes FinPartagee(const TBytes &AOctets, qsizetype ADebut) {
  TBytes fin = AOctets;
  auto &d = fin.data_ptr();
  if (!d.d_ptr() || ADebut >= AOctets.size()) return AOctets.mid(ADebut);
  d.setBegin(d.data() + ADebut);
  d.size -= ADebut;
  return fin;
}
