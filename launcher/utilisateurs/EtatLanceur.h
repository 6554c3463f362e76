// The launcher's steps by name: the states the state machine (launcher/etats) shows, the step a
// step frame's validation leads to, the one a console user answers after the identification.
// Their numbers are those ChangerEtat takes.
#pragma once
#include "platform/base/Types.h"

enum class TEtatLanceur : Byte {
  // Before the first step; as a validation's answer, the step stays.
  Aucun = 0,
  Identification = 1,
  ChangementMotDePasse = 2,
  CodeActivation = 3,
  NumeroFacture = 4,
  CertificatInstalle = 5,
};
