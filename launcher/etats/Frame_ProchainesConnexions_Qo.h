// The product's confirmation step: where to find the console next time.
#pragma once
#include "launcher/etats/Frame_ProchainesConnexions.h"

DECLARE_RESOURCESTRING(Frame_ProchainesConnexions_Qo_RS_ProchainesConnexions);

class TFrameProchainesConnexionsQo : public TFrameProchainesConnexions {
 public:
  using TFrameProchainesConnexions::TFrameProchainesConnexions;

 protected:
  void ApresCreation() override;
};
